#pragma once
// Writes small PNG fixtures from a test (colour per pixel, y from the top).

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/base/Types.h"

namespace fixture {

inline bool writePng(const std::string& path, int w, int h,
                     const std::function<eng::Color4B(int x, int y)>& pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            eng::Color4B c = pixel(x, y);
            uint8_t px[4] = {c.r, c.g, c.b, c.a};
            std::memcpy(row + x * 4, px, 4);
        }
    }
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

/// Pixel of an RGBA32 surface (y from the top).
inline eng::Color4B pixelAt(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace fixture
