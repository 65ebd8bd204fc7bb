#pragma once
// HeadlessBackend: runs the game with no window and no audio device. The
// caller steps frames: each stepFrames(1) is one director frame of the
// director's interval (1/60 s), so a run is fully determined by the frames
// stepped and the inputs given between them. Nothing is drawn unless a
// picture is asked for: renderToPng draws the running scene through SDL's
// software renderer onto a 1280 x 720 surface (no display needed) and writes
// it with IMG_SavePNG.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"

namespace eng {

class SdlRenderer;

class HeadlessBackend final : public Application {
public:
    /// `config.headless` and `config.mute` are forced on.
    HeadlessBackend(AppDelegate& delegate, AppConfig config);
    ~HeadlessBackend() override;

    /// Steps the director `n` frames (pending scene changes, timers, actions, pool).
    void stepFrames(int n);
    /// Draws the running scene as it is now and writes it as a PNG. False + log on failure.
    bool renderToPng(const std::string& path);
    /// Draws the running scene as it is now into getSurface(). False + log on failure.
    bool renderFrame();
    /// The last picture drawn (RGBA32, 1280 x 720), or null before the first.
    SDL_Surface* getSurface() const { return surface_; }

private:
    bool ensureRenderer();

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace eng
