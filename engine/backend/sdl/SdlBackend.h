#pragma once
// SdlBackend: the game in a window.
//
// A resizable window titled from the app settings (fullscreen on request),
// an SDL renderer with batching on (the driver is logged), the design area
// stretched exactly onto the window.
// Loop: real time decides how many fixed steps to run — each step is one
// director frame of its animation interval (1/60 s), the first one due at
// once; after a stall at most `maxCatchUpSteps` run and the rest of the
// backlog is dropped, so the game slows down rather than spiralling. A frame
// is drawn after steps ran.
// Input: the window's events enter through Application's platform entry
// points (the left mouse button is the pointer, i.e. touch 0; keys without
// the platform's repeats; typed text), as a script's inputs do (the script's
// frames are the steps run, from 1). Game pads come and go while the window
// is open (engine/backend/sdl/SdlGamepads.h); their buttons are keys.
// Closing the window ends the loop.
// Sound: unless muted, the SDL mixer is the audio engine while the backend lives; its
// device opens in the background (the first sounds may come a moment late).
// Background: SDL_APP_WILLENTERBACKGROUND, minimising or losing focus tells
// the delegate the app went to the background (no steps run meanwhile);
// coming back tells it the app returns.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/backend/sdl/SdlGamepads.h"

namespace eng {

class Scene;
class ScriptPlayer;
class SdlRenderer;

class SdlBackend final : public Application {
public:
    struct RunOptions {
        ScriptPlayer* script = nullptr;  ///< inputs, pictures and the quit step (may be null)
        int maxCatchUpSteps = 5;
        /// Each step first waits (up to a bound) for the engine's background work,
        /// as a headless program does, so a script gives the same frames here.
        bool waitForBackgroundWork = false;
    };

    SdlBackend(AppDelegate& delegate, AppConfig config);
    ~SdlBackend() override;

    /// Opens the window and renderer. False (logged) when there is no display.
    bool init();
    /// Launches the game and runs the loop; returns the process exit code.
    int run(const RunOptions& options);

    void setWindowTitle(const std::string& title) override;
    bool hasWindow() const override { return window_ != nullptr; }
    void startTextInput() override;
    void stopTextInput() override;
    /// Saves the next drawn frame as a 1280 x 720 PNG.
    void requestScreenshot(const std::string& path) { pendingShots_.push_back(path); }
    uint64_t getSteppedFrames() const { return stepped_; }

    /// What drawing cost, from the first presented frame to the last (benchmarks read it).
    struct FrameStats {
        uint64_t framesDrawn = 0;
        double firstFrameAt = 0;  ///< CLOCK_MONOTONIC seconds when the first frame was presented
        double wallSeconds = 0;   ///< first present to last present
        double cpuSeconds = 0;    ///< process CPU time (every thread) over the same span
        uint64_t drawCalls = 0;   ///< the nodes' draw requests (Renderer::drawTriangles)
        uint64_t batches = 0;     ///< submissions to SDL (SDL_RenderGeometry)
        uint64_t triangles = 0;
        /// The first present of each scene that ran, in order: the scene's screen name
        /// (its own, else its first child's that has one; may be empty) and when.
        struct SceneStart {
            std::string screen;
            double at = 0;  ///< CLOCK_MONOTONIC seconds
        };
        std::vector<SceneStart> sceneStarts;
    };
    const FrameStats& getFrameStats() const { return stats_; }
    /// Writes getFrameStats() as JSON (per-frame averages included). False + log on failure.
    bool writeFrameStats(const std::string& path) const;

private:
    void handleEvent(const SDL_Event& e, bool& quit);
    void updateFrameSize();
    void drawFrame();
    bool saveScreenshot(const std::string& path);
    static constexpr int kShotWidth = 1280, kShotHeight = 720;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    SdlGamepads pads_;
    bool sdlStarted_ = false;
    bool ownsAudio_ = false;
    uint64_t stepped_ = 0;
    std::vector<std::string> pendingShots_;
    bool shotFailed_ = false;
    FrameStats stats_;
    double firstCpu_ = 0;
    const Scene* lastDrawnScene_ = nullptr;
};

}  // namespace eng
