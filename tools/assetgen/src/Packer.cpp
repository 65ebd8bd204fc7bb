/*
 * Packs rectangles by tracking a skyline, a left-to-right list of segments that hold the lowest
 * free y of each span of columns. packAuto tries bin sizes and runs packRects on a copy of the
 * rects for each; packRects takes the tallest rects first, asks fitAt for the resting height at
 * each segment and has place raise the skyline there.
 */
#include "tools/assetgen/src/Packer.h"

#include <algorithm>
#include <numeric>

namespace assetgen {

namespace {
struct Segment {
    int x, y, w;
};

// Lowest y at which a rect of width w can sit with its left edge at skyline index i.
int fitAt(const std::vector<Segment>& sky, size_t i, int w, int binW) {
    int x = sky[i].x;
    if (x + w > binW) return -1;
    int y = 0, remaining = w;
    for (size_t j = i; j < sky.size() && remaining > 0; ++j) {
        // The rect rests on the highest segment beneath it: spanning segments at y 10 and y 30
        // gives 30.
        y = std::max(y, sky[j].y);
        remaining -= sky[j].w;
    }
    return remaining > 0 ? -1 : y;
}

// Needs x + w to stay within the bin, so that the segments still tile it from 0 to binW without
// gaps or overlaps.
void place(std::vector<Segment>& sky, size_t i, int w, int top) {
    int x = sky[i].x;
    Segment seg{x, top, w};
    sky.insert(sky.begin() + static_cast<long>(i), seg);
    size_t j = i + 1;
    while (j < sky.size()) {
        int end = x + w;
        if (sky[j].x >= end) break;
        int overlap = end - sky[j].x;
        if (overlap >= sky[j].w) {
            sky.erase(sky.begin() + static_cast<long>(j));
        } else {
            sky[j].x += overlap;
            sky[j].w -= overlap;
            break;
        }
    }
    for (size_t k = 0; k + 1 < sky.size();) {
        if (sky[k].y == sky[k + 1].y) {
            sky[k].w += sky[k + 1].w;
            sky.erase(sky.begin() + static_cast<long>(k) + 1);
        } else {
            ++k;
        }
    }
}
}  // namespace

bool packRects(std::vector<PackRect>& rects, int binW, int binH, int gap) {
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (rects[a].h != rects[b].h) return rects[a].h > rects[b].h;
        return rects[a].w > rects[b].w;
    });
    std::vector<Segment> sky{{0, 0, binW}};
    bool all = true;
    for (size_t idx : order) {
        PackRect& r = rects[idx];
        int w = r.w + gap, h = r.h + gap;
        int bestY = -1, bestX = 0;
        size_t bestI = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            // The gap is cut off at the right edge: with binW 64, gap 2 and x 32, a 32-wide rect
            // needs 32, not 34. This cut also hides an overhang from fitAt, hence the r.w test
            // below.
            int y = fitAt(sky, i, std::min(w, binW - sky[i].x), binW);
            if (y < 0 || sky[i].x + r.w > binW) continue;
            if (y + r.h > binH) continue;
            if (bestY < 0 || y < bestY || (y == bestY && sky[i].x < bestX)) {
                bestY = y;
                bestX = sky[i].x;
                bestI = i;
            }
        }
        if (bestY < 0) {
            r.x = r.y = -1;
            all = false;
            continue;
        }
        r.x = bestX;
        r.y = bestY;
        int usedW = std::min(w, binW - bestX);
        place(sky, bestI, usedW, std::min(bestY + h, binH));
    }
    return all;
}

bool packAuto(std::vector<PackRect>& rects, int& binW, int& binH, int gap) {
    long area = 0;
    int maxW = 0;
    for (const auto& r : rects) {
        area += static_cast<long>(r.w + gap) * (r.h + gap);
        maxW = std::max(maxW, r.w + gap);
    }
    for (int side = 64; side <= 4096; side += 64) {
        int w = std::max(side, ((maxW + 63) / 64) * 64);
        for (int h = 64; h <= 4096; h += 64) {
            if (static_cast<long>(w) * h < area) continue;
            if (h > w * 2) break;
            // Failed attempts write positions of -1, so they run on a copy; if nothing fits,
            // rects, binW and binH stay as passed in.
            std::vector<PackRect> trial = rects;
            if (packRects(trial, w, h, gap)) {
                rects = trial;
                binW = w;
                binH = h;
                return true;
            }
        }
    }
    return false;
}

}  // namespace assetgen
