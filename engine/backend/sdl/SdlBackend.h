#pragma once
// SdlBackend: the game in a window.
//
// A resizable window titled from the app settings (fullscreen on request),
// an SDL renderer with batching on (the driver is logged), the design area
// stretched exactly onto the window.
// Loop: real time decides how many fixed steps to run — each step is one
// director frame of its animation interval (1/60 s); after a stall at most
// `maxCatchUpSteps` run and the rest of the backlog is dropped, so the game
// slows down rather than spiralling. A frame is drawn after steps ran.
// Input: the left mouse button is touch 0 (window pixels mapped through
// Director::convertToGL), keys go to the EventDispatcher (Escape = back),
// typed text to the text-input handler. Closing the window ends the loop.
// Background: SDL_APP_WILLENTERBACKGROUND, minimising or losing focus tells
// the delegate the app went to the background (no steps run meanwhile);
// coming back tells it the app returns.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/app/Application.h"

namespace eng {

class SdlRenderer;

class SdlBackend final : public Application {
public:
    struct RunOptions {
        uint64_t maxFrames = 0;      ///< stop after this many steps (0 = run until closed)
        std::string screenshotPath;  ///< save the frame drawn after step `screenshotFrame`
        uint64_t screenshotFrame = 0;
        int maxCatchUpSteps = 5;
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
    void requestScreenshot(const std::string& path) { pendingShot_ = path; }
    uint64_t getSteppedFrames() const { return stepped_; }

private:
    void handleEvent(const SDL_Event& e, bool& quit);
    void updateFrameSize();
    void drawFrame();
    bool saveScreenshot(const std::string& path);
    static constexpr int kShotWidth = 1280, kShotHeight = 720;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    bool sdlStarted_ = false;
    bool mouseDown_ = false;
    uint64_t stepped_ = 0;
    std::string pendingShot_;
};

}  // namespace eng
