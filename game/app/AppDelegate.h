#pragma once
// The game's application delegate: start-up (design resolution, frame
// interval, the "load" key, the resource search paths, the first scene) and
// the pause/resume when the app goes to the background and comes back.

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"

namespace eng {
class Scene;
}

class AppDelegate : public eng::AppDelegate {
public:
    using SceneFactory = std::function<eng::Scene*()>;

    static constexpr float kDesignWidth = 1280.f;
    static constexpr float kDesignHeight = 720.f;
    static constexpr double kFrameInterval = 1.0 / 60.0;

    /// The resource search paths, in their order.
    static const std::vector<std::string>& searchPaths();

    /// The scene built after the search paths are installed (a run started
    /// from the command line). Without one, the first scene is the intro,
    /// built before the search paths (an empty scene if it cannot be built).
    void setFirstSceneFactory(SceneFactory factory) { firstScene = std::move(factory); }
    /// Runs at the end of start-up, after the first scene was handed to the
    /// director (the launcher installs its keyboard and run watchers there).
    void setAfterLaunch(std::function<void()> hook) { afterLaunch = std::move(hook); }

    bool applicationDidFinishLaunching() override;
    /// Pauses the frame loop and the background music.
    void applicationDidEnterBackground() override;
    /// Resumes the frame loop and the background music.
    void applicationWillEnterForeground() override;

private:
    SceneFactory firstScene;
    std::function<void()> afterLaunch;
};
