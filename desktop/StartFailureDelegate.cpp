/*
 * Shows a single message box on a plain dark scene and ends the program once it is answered. The
 * delegate keeps its own copy of the message and does all its work at launch, so the background
 * and foreground events have nothing to do.
 */
#include "desktop/StartFailureDelegate.h"

#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ModalDialog.h"

namespace desktop {
namespace {

constexpr float kDesignWidth = 1280.f;
constexpr float kDesignHeight = 720.f;

class StartFailureDelegate : public eng::AppDelegate {
public:
    explicit StartFailureDelegate(std::string m) : message(std::move(m)) {}
    bool applicationDidFinishLaunching() override {
        eng::Director* director = eng::Director::getInstance();
        director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
        eng::Scene* scene = eng::Scene::create();
        if (!scene) return false;
        scene->addChild(eng::LayerColor::create({24, 28, 40, 255}));
        director->runWithScene(scene);
        // The callback ignores the answer it is given: whichever way the box reports back, the
        // Director is told to end.
        eng::showMessageBox(kStartFailureTitle, message, "退出",
                            [](bool) { eng::Director::getInstance()->end(); });
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    std::string message;
};

}  // namespace

std::unique_ptr<eng::AppDelegate> createStartFailureDelegate(const std::string& message) {
    return std::make_unique<StartFailureDelegate>(message);
}

}  // namespace desktop
