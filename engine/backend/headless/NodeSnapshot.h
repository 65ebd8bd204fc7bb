#pragma once
// Draws one node tree off screen into a picture, at one design pixel per
// picture pixel, through the same SDL software renderer the headless backend
// uses (no display needed). For viewers and checks of content (a tile map
// drawn whole, compared with another renderer), not for game frames.
//
// The picture is `width` x `height` pixels; the design area is set to the same
// size while drawing (the director's design resolution too, so nodes that
// skip what is off screen see the whole picture) and restored afterwards.
// The node is drawn with its own transform from the picture's bottom-left
// corner (y up), on a picture cleared to `clear`.

#include <string>

#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace eng {

class Node;

/// False (and `error` set) when the size is out of range (1..16384 each side)
/// or the renderer cannot be made.
bool snapshotNode(Node& node, int width, int height, Color4B clear, ImageData& out,
                  std::string& error);

}  // namespace eng
