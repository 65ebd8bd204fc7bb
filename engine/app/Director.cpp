#include "engine/app/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Ref.h"
#include "engine/base/WorkerThreads.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"
#include "engine/ui/FocusNavigator.h"

namespace eng {
namespace {
Director* s_instance = nullptr;
}  // namespace

Director* Director::getInstance() {
    if (!s_instance) s_instance = new Director();
    return s_instance;
}

void Director::destroyInstance() {
    // Workers reach for the director (through the HTTP client's main-thread
    // queue, the game's singletons): none may run while it goes.
    WorkerThreads::shared().stopAndJoin();
    Director* d = s_instance;
    if (!d) return;
    // Everything torn down here may reach back for the director (node
    // destructors unschedule themselves), so it stays the instance until the end.
    if (d->pendingScene_) {
        Scene* pending = d->pendingScene_;
        d->pendingScene_ = nullptr;
        pending->release();
    }
    d->focusNavigator_->reset();
    if (d->runningScene_) {
        Scene* running = d->runningScene_;
        d->runningScene_ = nullptr;
        if (auto* t = dynamic_cast<TransitionScene*>(running)) t->finishNow(nullptr);
        if (running->isRunning()) {
            running->onExitTransitionDidStart();
            running->onExit();
        }
        running->cleanup();
        running->release();
    }
    // One pass frees everything. The holders let go first: actions their
    // targets and call-backs, timers and listeners their call-backs; each of
    // those releases finishes what it starts (the action manager keeps
    // releasing until its list stays empty). Then the pool is drained, and
    // the drain repeats until nothing more is autoreleased. Destructors only
    // take work away (a node unschedules itself, stops its actions, drops its
    // listeners), never add any, so no holder has anything left for a second
    // pass.
    d->actionManager_->removeAllActions();
    d->scheduler_->unscheduleAll();
    d->eventDispatcher_->removeAllEventListeners();
    AutoreleasePool::instance().drain();
    d->scheduler_->runMainThreadFunctions();
    s_instance = nullptr;
    delete d;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      focusNavigator_(std::make_unique<FocusNavigator>(*eventDispatcher_)) {}

Director::~Director() = default;

void Director::setDesignResolutionSize(float width, float height) {
    if (width <= 0.f || height <= 0.f) return;
    designSize_ = {width, height};
}

Vec2 Director::convertToGL(const Vec2& windowPoint) const {
    // Exact stretch: each axis scales on its own.
    float sx = frameSize_.width > 0.f ? designSize_.width / frameSize_.width : 1.f;
    float sy = frameSize_.height > 0.f ? designSize_.height / frameSize_.height : 1.f;
    return {windowPoint.x * sx, (frameSize_.height - windowPoint.y) * sy};
}

// --- scenes -----------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (scene == pendingScene_) return;
    scene->retain();
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = scene;
}

Scene* Director::getNextScene() const {
    return pendingScene_ ? pendingScene_ : runningScene_;
}

void Director::applyPendingScene() {
    Scene* next = pendingScene_;
    if (!next) return;
    pendingScene_ = nullptr;
    Scene* old = runningScene_;
    if (next == old) {
        next->release();
        return;
    }
    auto* nextTransition = dynamic_cast<TransitionScene*>(next);
    auto* oldTransition = dynamic_cast<TransitionScene*>(old);
    if (old) {
        if (oldTransition) oldTransition->finishNow(next);  // exits what `next` does not keep
        if (nextTransition && !oldTransition) {
            nextTransition->setOutScene(old);  // the transition exits it when the fade is done
        } else if (old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
            old->cleanup();
        }
    }
    focusNavigator_->reset();
    runningScene_ = next;  // takes the reference replaceScene() took
    if (next->isRunning()) {
        // The scene a transition has already entered: its enter is complete now.
        next->onEnterTransitionDidFinish();
    } else {
        next->onEnter();
        if (!nextTransition) next->onEnterTransitionDidFinish();
    }
    if (old) old->release();
}

// --- frame loop ----------------------------------------------------------------------

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}

void Director::stepFrame() {
    scheduler_->runMainThreadFunctions();
    applyPendingScene();
    if (!paused_) {
        float dt = static_cast<float>(interval_);
        scheduler_->update(dt);
        actionManager_->update(dt);
        ++totalFrames_;
        totalTime_ += interval_;
    }
    AutoreleasePool::instance().drain();
}

void Director::drawFrame(Renderer& renderer) {
    if (runningScene_)
        runningScene_->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    focusNavigator_->draw(renderer);
    renderer.flush();
}

}  // namespace eng
