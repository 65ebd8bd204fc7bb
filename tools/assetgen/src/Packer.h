// Rectangle packing for atlases: a skyline packer that places frames (sorted
// by height, then width, then name, so the result is deterministic) with a
// 2-pixel gap inside a fixed texture size.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct PackRect {
    int w = 0, h = 0;    ///< input size
    int x = -1, y = -1;  ///< output position (top-left); -1 if it did not fit
};

/** Packs rects into binW x binH; returns false if any rect did not fit. */
bool packRects(std::vector<PackRect>& rects, int binW, int binH, int gap = 2);

/** Finds a texture size for rects: width and height grow in steps of 64 up to 2048. */
bool packAuto(std::vector<PackRect>& rects, int& binW, int& binH, int gap = 2);

}  // namespace assetgen
