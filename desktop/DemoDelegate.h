#pragma once
// The engine demo shown until the game's own delegate is plugged in: moving
// sprites made from generated pictures and a few labels.

#include "desktop/Options.h"
#include "engine/app/Application.h"

namespace eng {
class Scene;
}

namespace desktop {

class DemoDelegate final : public eng::AppDelegate {
public:
    explicit DemoDelegate(LaunchOptions options) : options_(std::move(options)) {}
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// The demo scene (also used by tests and the benchmark's sanity runs).
    static eng::Scene* createDemoScene(uint64_t seed);

private:
    LaunchOptions options_;
};

}  // namespace desktop
