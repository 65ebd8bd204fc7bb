#pragma once
// Which SDL_Renderer draws the window. Without a GPU, OpenGL is a software
// rasteriser that runs a fragment program for every pixel (a 1280 x 720
// opaque copy costs ~8 ms of CPU on one core); SDL's own renderer on the
// window's pixels copies and blends rows directly, several times cheaper,
// and never loads the GL driver (tens of MiB). So Auto uses the CPU renderer
// where there is no GPU device, where software GL is asked for, or where the
// GL context turns out to be a software rasteriser.

#include <SDL.h>

#include <string>

#include "engine/app/Application.h"

namespace eng {

/// True for the OpenGL renderer names of software rasterisers (GL_RENDERER).
bool isSoftwareRasteriserName(const std::string& glRenderer);

/// Creates the window's renderer as `choice` says (Gpu falls back to the CPU renderer when no GPU
/// renderer can be made). Null (SDL_GetError says why) when none can be made.
SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRenderer choice);

}  // namespace eng
