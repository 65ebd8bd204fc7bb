/*
 * Renders a node tree once into a temporary software surface and copies the pixels out. The
 * surface and renderer live only for this call, and the director's design resolution is swapped
 * for the picture size around the drawing, so it must be put back before returning.
 */
#include "engine/backend/headless/NodeSnapshot.h"

#include <SDL.h>

#include <cstring>

#include "engine/app/Director.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/scene/Node.h"

namespace eng {

bool snapshotNode(Node& node, int width, int height, Color4B clear, ImageData& out,
                  std::string& error) {
    // Checked before anything is created or changed, so a refusal leaves the director and `out`
    // untouched.
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        error = "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                " out of range";
        return false;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("cannot make the surface: ") + SDL_GetError();
        return false;
    }
    SdlRenderer::configureHints();
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        error = std::string("cannot make the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return false;
    }
    Director* director = Director::getInstance();
    // Copied by value, because the next lines overwrite the director's setting.
    const Size design = director->getDesignResolutionSize();
    const Size size{static_cast<float>(width), static_cast<float>(height)};
    director->setDesignResolutionSize(size.width, size.height);
    {
        // The inner scope destroys the wrapper while the SDL renderer it draws with still exists.
        SdlRenderer renderer(sdl, size);
        renderer.beginFrame(clear);
        node.visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
        renderer.endFrame();
        SDL_RenderFlush(sdl);
    }
    director->setDesignResolutionSize(design.width, design.height);
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // Copied row by row because a surface row may be padded: pitch can exceed width * 4, while
    // `out` is tightly packed.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * static_cast<size_t>(width) * 4],
                    static_cast<const uint8_t*>(surface->pixels) +
                        static_cast<size_t>(y) * static_cast<size_t>(surface->pitch),
                    static_cast<size_t>(width) * 4);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return true;
}

}  // namespace eng
