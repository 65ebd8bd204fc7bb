/*
 * Runs two scenes side by side for a set time, then hands the in scene to the director. The out
 * scene is set through setOutScene before onEnter, which notifies it, starts the in scene and
 * schedules update; update counts time until finish. Both scenes are retained here, and finished_
 * stops further counting whether the end comes from finish or from finishNow.
 */
#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/app/Director.h"

namespace eng {

TransitionScene::~TransitionScene() {
    if (outScene_) outScene_->release();
    if (inScene_) inScene_->release();
}

bool TransitionScene::initWithDuration(float seconds, Scene* inScene) {
    if (!inScene || !Scene::init()) return false;
    duration_ = std::max(0.f, seconds);
    inScene_ = inScene;
    inScene_->retain();
    return true;
}

float TransitionScene::getProgress() const {
    if (finished_ || duration_ <= 0.f) return 1.f;
    return std::min(1.f, static_cast<float>(elapsed_ / duration_));
}

void TransitionScene::setOutScene(Scene* scene) {
    if (scene == outScene_ || scene == inScene_) return;
    // Retains the new scene before releasing the old one; null simply clears the slot.
    if (scene) scene->retain();
    if (outScene_) outScene_->release();
    outScene_ = scene;
}

void TransitionScene::exitOutScene() {
    if (!outScene_) return;
    Scene* out = outScene_;
    // The member is cleared before the exit callbacks run, so a nested call finds nothing to exit
    // and the scene is released once.
    outScene_ = nullptr;
    if (out->isRunning()) out->onExit();
    out->cleanup();
    out->release();
}

void TransitionScene::finishNow(Scene* next) {
    finished_ = true;
    exitOutScene();
    // When `next` is the in scene it is left running, so it carries on without being exited.
    if (inScene_ != next && inScene_->isRunning()) {
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
        inScene_->cleanup();
    }
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (outScene_ && outScene_->isRunning()) outScene_->onExitTransitionDidStart();
    if (!inScene_->isRunning()) inScene_->onEnter();
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // The small tolerance stops rounding in the summed frame times from costing an extra frame. A
    // zero duration finishes on the first update.
    if (elapsed_ >= duration_ - 1e-6) finish();
}

void TransitionScene::finish() {
    finished_ = true;
    unscheduleUpdate();
    exitOutScene();
    Director::getInstance()->replaceScene(inScene_);
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentTransform,
                            uint8_t parentOpacity, const Color3B& parentColor) {
    if (!isVisible()) return;
    drawScenes(renderer, parentTransform, parentOpacity, parentColor, getProgress());
}

void TransitionScene::drawScenes(Renderer& renderer, const AffineTransform& parentTransform,
                                 uint8_t parentOpacity, const Color3B& parentColor,
                                 float progress) {
    // Without an out scene the in scene is shown from the start.
    Scene* shown = progress < 0.5f && outScene_ ? outScene_ : inScene_;
    shown->visit(renderer, parentTransform, parentOpacity, parentColor);
}

}  // namespace eng
