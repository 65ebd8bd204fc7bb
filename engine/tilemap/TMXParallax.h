#pragma once
// Parallax scrolling of a map's layers, relative to the camera.
//
// The camera is the map point (pixels, x right, y down from the map's top
// edge) shown at the screen's top-left corner: with the map node at its
// resting place (its top-left at the screen's top-left) the camera is (0, 0);
// scrolling the map left by d pixels moves the camera right by d. A layer with
// parallax factor p is drawn displaced by (1 - p) * (camera - parallax origin)
// from where it would be with factor 1: p = 1 moves with the map, p = 0 stays
// fixed on the screen, 0 < p < 1 lags behind (looks farther away), p > 1
// runs ahead. With the camera at the parallax origin every layer is where the
// file puts it, which is how the editor draws the whole map.

#include "engine/base/Types.h"

namespace eng {

/// `toScreen` maps the layer's space to the screen (y up, screen height
/// `screenHeight`); `layerPosition` is the layer's position in the map (y up)
/// and `mapHeight` the map's height in pixels. Returns `toScreen` with the
/// parallax displacement applied first.
inline AffineTransform applyTMXParallax(const AffineTransform& toScreen, Vec2 layerPosition,
                                        Vec2 factor, Vec2 origin, float mapHeight,
                                        float screenHeight) {
    if (factor.x == 1.f && factor.y == 1.f) return toScreen;
    const Vec2 topLeft = toScreen.inverse().apply({0.f, screenHeight}) + layerPosition;
    const Vec2 camera{topLeft.x, mapHeight - topLeft.y};
    const float dx = (1.f - factor.x) * (camera.x - origin.x);
    const float dyDown = (1.f - factor.y) * (camera.y - origin.y);
    AffineTransform shift = AffineTransform::identity();
    shift.tx = dx;
    shift.ty = -dyDown;
    return toScreen.concat(shift);
}

}  // namespace eng
