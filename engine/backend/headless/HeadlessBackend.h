#pragma once
// HeadlessBackend: runs the game with no window and no audio device. The
// caller steps frames: each stepFrames(1) is one director frame of the
// director's interval (1/60 s), so a run is fully determined by the frames
// stepped and the inputs given between them. Nothing is drawn unless a
// picture is asked for: renderToPng draws the running scene through SDL's
// software renderer onto a 1280 x 720 surface (no display needed) and writes
// it with IMG_SavePNG.
//
// run() is the headless program's loop: it launches the game and steps frames
// until the director ends or the script says quit, delivering the script's
// inputs before each frame and writing its pictures after. With
// `waitForBackgroundWork`, each frame first waits (up to a bound) until the
// engine's background work is done (engine/base/BackgroundWork.h), so HTTP
// replies and asynchronous loads arrive in the same frames on any machine.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/app/Application.h"

namespace eng {

class ScriptPlayer;
class SdlRenderer;

class HeadlessBackend final : public Application {
public:
    /// `config.headless` and `config.mute` are forced on.
    HeadlessBackend(AppDelegate& delegate, AppConfig config);
    ~HeadlessBackend() override;

    struct RunOptions {
        ScriptPlayer* script = nullptr;  ///< inputs, pictures and the quit frame (may be null)
        bool waitForBackgroundWork = true;
    };
    /// Launches and loops (see above). Exit code: 0, or 1 when the launch fails or
    /// a picture cannot be written (the run goes on).
    int run(const RunOptions& options);
    /// Frames stepped by run() or stepFrames().
    uint64_t getSteppedFrames() const { return stepped_; }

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

    uint64_t stepped_ = 0;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace eng
