#include "game/run/RunKeys.h"

#include <map>
#include <memory>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/core/RunBindings.h"
#include "game/run/InfiniteLayer.h"
#include "game/run/PauseLayer.h"

namespace RunKeys {
namespace {

InfiniteLayer* liveHud() {
    InfiniteLayer* hud = InfiniteLayer::MyThis;
    return hud && hud->isRunning() ? hud : nullptr;
}

eng::Vec2 buttonPoint(InfiniteLayer* hud, int tag) {
    return hud->convertToWorldSpace(hud->getButtonCentre(tag));
}

/// Where the pause panel's continue button is, when the panel shows.
bool continuePoint(InfiniteLayer* hud, eng::Vec2& out) {
    auto* pause = dynamic_cast<PauseLayer*>(hud->getPauseLayer());
    if (!pause || !pause->isVisible() || !pause->getMenu()) return false;
    eng::Node* button = pause->getMenu()->getChildByTag(PauseLayer::kContinue);
    if (!button) return false;
    const eng::Rect box = button->getBoundingBox();
    out = button->getParent()->convertToWorldSpace({box.getMidX(), box.getMidY()});
    return true;
}

void tap(const eng::Vec2& p) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(kButtonTouch, p);
    d->dispatchTouchEnded(kButtonTouch, p);
}

/// The HUD button an action taps (0 for none: jump and fly are held, pause is special).
int buttonFor(InfiniteLayer* hud, RunAction a) {
    switch (a) {
        case RunAction::Prop1:
            return InfiniteLayer::kProp0;
        case RunAction::Prop2:
            return InfiniteLayer::kProp1;
        case RunAction::Prop3:
            return InfiniteLayer::kProp2;
        case RunAction::Skill:
            return InfiniteLayer::kSkill;
        case RunAction::Item:
            for (int tag : {InfiniteLayer::kProp0, InfiniteLayer::kProp1, InfiniteLayer::kProp2}) {
                eng::Sprite* b = hud->getButton(tag);
                if (b && b->isVisible()) return tag;
            }
            return 0;
        default:
            return 0;
    }
}

bool isHeld(RunAction a) {
    return a == RunAction::Jump || a == RunAction::Fly;
}

}  // namespace

void install() {
    auto* keys = eng::EventListenerKeyboard::create();
    // Keys held down with a touch begun, and the action each holds: its release
    // ends that touch once no other key holds the same action.
    auto held = std::make_shared<std::map<eng::KeyCode, RunAction>>();
    keys->onKeyPressed = [held](eng::KeyCode key, eng::Event* event) {
        InfiniteLayer* hud = liveHud();
        RunAction action;
        if (!hud || !RunBindings::current().actionFor(key, action)) return;
        event->stopPropagation();
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        if (isHeld(action)) {
            for (const auto& [k, a] : *held)
                if (a == action) {
                    held->emplace(key, action);
                    return;  // the action's touch is down already
                }
            held->emplace(key, action);
            const bool jump = action == RunAction::Jump;
            d->dispatchTouchBegan(
                jump ? kJumpTouch : kFlyTouch,
                buttonPoint(hud, jump ? InfiniteLayer::kJump : InfiniteLayer::kFly));
        } else if (action == RunAction::Pause) {
            eng::Vec2 p;
            tap(continuePoint(hud, p) ? p : buttonPoint(hud, InfiniteLayer::kPauseButton));
        } else if (const int button = buttonFor(hud, action)) {
            tap(buttonPoint(hud, button));
        }
    };
    keys->onKeyReleased = [held](eng::KeyCode key, eng::Event*) {
        auto it = held->find(key);
        if (it == held->end()) return;
        const RunAction action = it->second;
        held->erase(it);
        for (const auto& [k, a] : *held)
            if (a == action) return;
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        const bool jump = action == RunAction::Jump;
        InfiniteLayer* hud = liveHud();
        const eng::Vec2 p =
            hud ? buttonPoint(hud, jump ? InfiniteLayer::kJump : InfiniteLayer::kFly) : eng::Vec2();
        d->dispatchTouchEnded(jump ? kJumpTouch : kFlyTouch, p);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
}

}  // namespace RunKeys
