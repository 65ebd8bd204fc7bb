/*
 * Builds the game's main scenes on request and hands them to the director. Control always passes
 * through one shared step, so a scene that could not be built leaves the running one in place with
 * a warning.
 */
#include "game/entry/LoadTargets.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/entry/LoadMainLayer.h"
#include "game/run/GameScene.h"
#include "game/screens/MainLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/tutorial/XSYDScene.h"

namespace LoadTargets {

void replaceWith(eng::Scene* scene, const char* what) {
    if (!scene) {
        eng::logWarning("LoadTargets: %s could not be built; staying", what);
        return;
    }
    eng::Director::getInstance()->replaceScene(scene);
}

void goToMainLoading() {
    eng::Scene* scene = eng::Scene::create();
    LoadMainLayer* layer = LoadMainLayer::create();
    if (scene && layer) scene->addChild(layer);
    // A missing layer counts as a failed build, so a bare scene never replaces the running one.
    replaceWith(layer ? scene : nullptr, "the main-menu loading screen");
}

void goToMainMenu() {
    replaceWith(MainLayer::createScene(), "the main menu");
}

void goToTutorial() {
    replaceWith(XSYDScene::createScene(), "the tutorial");
}

void goToReadyScreen() {
    replaceWith(ReadyLayer::createScene(), "the ready screen");
}

void goToRun() {
    replaceWith(GameScene::createScene(), "the run scene");
}

}  // namespace LoadTargets
