#pragma once
// Director: owns the running scene, the clock and the per-frame services.
//
// A frame (`stepFrame`) is, in order:
//   1. run functions queued for the main thread;
//   2. apply a pending scene change (run/replace requested since last frame);
//   3. unless paused: scheduler update, then action update, each with the
//      frame interval as dt (exactly 1/60 s by default); advance the clock;
//   4. drain the autorelease pool.
// Drawing is separate (`drawFrame`), so headless runs can step without drawing.
// The clock (`getTotalTime`, `getTotalFrames`) counts stepped, unpaused frames:
// it is the only time game code sees.
//
// Design resolution: the game is laid out in design pixels (1280 x 720 unless
// set otherwise) and the backend stretches that area to the window exactly
// (no borders, aspect not kept). Visible size = design size; origin (0,0).

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/Types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class FocusNavigator;
class Renderer;
class Scene;
class Scheduler;

class Director {
public:
    static Director* getInstance();
    /// Tears the singleton down (tests use it between cases): first stops and
    /// joins the shared worker threads (WorkerThreads::shared()), then releases
    /// the scenes, clears the scheduler, actions and listeners.
    static void destroyInstance();

    // --- view ------------------------------------------------------------------
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {0.f, 0.f}; }
    Size getWinSize() const { return designSize_; }
    /// Window size in real pixels, set by the backend (for input mapping).
    void setFrameSize(float width, float height) { frameSize_ = {width, height}; }
    Size getFrameSize() const { return frameSize_; }
    /// Window pixel (origin top-left, y down) to design point (y up).
    Vec2 convertToGL(const Vec2& windowPoint) const;

    // --- clock -----------------------------------------------------------------
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    double getTotalTime() const { return totalTime_; }
    /// dt of the frame being stepped (the animation interval).
    float getDeltaTime() const { return static_cast<float>(interval_); }

    // --- scenes ----------------------------------------------------------------
    /// The first scene; takes effect at the start of the next frame.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the start of the next frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_; }
    /// The scene that will run after the pending change (or the running one).
    Scene* getNextScene() const;

    // --- frame loop --------------------------------------------------------------
    /// Pauses the frame loop: timers and actions stop, the clock stops; frames
    /// still drain the pool and apply scene changes, and drawing continues.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stepFrame();
    /// Draws the running scene, then the focus ring (engine/ui/FocusNavigator.h).
    void drawFrame(Renderer& renderer);
    /// Ask the program to quit (the backend's loop ends after this frame).
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    /// Keys and pad in every screen; its listeners are on once it is installed.
    FocusNavigator* getFocusNavigator() const { return focusNavigator_.get(); }

    ~Director();

private:
    Director();
    void applyPendingScene();

    Size designSize_{1280.f, 720.f};
    Size frameSize_{1280.f, 720.f};
    double interval_ = 1.0 / 60.0;
    uint64_t totalFrames_ = 0;
    double totalTime_ = 0.0;
    bool paused_ = false;
    bool ended_ = false;
    Scene* runningScene_ = nullptr;
    Scene* pendingScene_ = nullptr;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    std::unique_ptr<FocusNavigator> focusNavigator_;  // goes before the dispatcher
};

}  // namespace eng
