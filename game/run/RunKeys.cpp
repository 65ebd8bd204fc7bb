/*
 * Turns key events into touches at the HUD buttons' places. One listener serves all scenes, so
 * each event looks up the live HUD again. Jump and fly keys begin a touch on press and end it on
 * release, with the shared held set remembering which keys are down; the other keys make a
 * complete tap at once.
 */
#include "game/run/RunKeys.h"

#include <set>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/run/InfiniteLayer.h"
#include "game/run/PauseLayer.h"

namespace RunKeys {
namespace {

// A HUD that exists but is not in the running scene counts as none.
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

// Begins and ends in one call, so these keys never enter the held set and their release has
// nothing to do.
void tap(const eng::Vec2& p) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(kButtonTouch, p);
    d->dispatchTouchEnded(kButtonTouch, p);
}

/// The HUD button a key presses (0 for none).
int buttonFor(eng::KeyCode key) {
    switch (key) {
        case eng::KeyCode::Num1:
            return InfiniteLayer::kProp0;
        case eng::KeyCode::Num2:
            return InfiniteLayer::kProp1;
        case eng::KeyCode::Num3:
            return InfiniteLayer::kProp2;
        case eng::KeyCode::E:
            return InfiniteLayer::kSkill;
        default:
            return 0;
    }
}

bool isJump(eng::KeyCode k) {
    return k == eng::KeyCode::Space || k == eng::KeyCode::Up;
}
bool isFly(eng::KeyCode k) {
    return k == eng::KeyCode::F || k == eng::KeyCode::Shift;
}

}  // namespace

void install() {
    auto* keys = eng::EventListenerKeyboard::create();
    // Keys held down with a touch begun: their release ends that touch.
    auto held = std::make_shared<std::set<eng::KeyCode>>();
    keys->onKeyPressed = [held](eng::KeyCode key, eng::Event* event) {
        InfiniteLayer* hud = liveHud();
        if (!hud) return;
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        if (isJump(key) || isFly(key)) {
            // A key already in the set is a repeated press: it must not begin the touch again.
            if (!held->insert(key).second) return;
            const bool jump = isJump(key);
            d->dispatchTouchBegan(
                jump ? kJumpTouch : kFlyTouch,
                buttonPoint(hud, jump ? InfiniteLayer::kJump : InfiniteLayer::kFly));
        } else if (key == eng::KeyCode::Escape) {
            eng::Vec2 p;
            tap(continuePoint(hud, p) ? p : buttonPoint(hud, InfiniteLayer::kPauseButton));
        } else if (const int button = buttonFor(key)) {
            tap(buttonPoint(hud, button));
        } else {
            // Keys without a button leave before stopPropagation, so other listeners still get
            // them.
            return;
        }
        event->stopPropagation();
    };
    keys->onKeyReleased = [held](eng::KeyCode key, eng::Event*) {
        // Skips keys that began no touch, such as the tapped ones or a key pressed while no HUD
        // was live.
        if (!held->erase(key)) return;
        // Space and Up share the jump touch: it ends when the last of them is up.
        const bool jump = isJump(key);
        // With Space and Up both down, releasing Space finds Up still held and returns; releasing
        // Up then ends the touch.
        for (eng::KeyCode k : *held)
            if (jump ? isJump(k) : isFly(k)) return;
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        InfiniteLayer* hud = liveHud();
        // The HUD may have gone while the key was down. The touch is ended all the same, at 0, 0,
        // so that its id does not stay open.
        const eng::Vec2 p =
            hud ? buttonPoint(hud, jump ? InfiniteLayer::kJump : InfiniteLayer::kFly) : eng::Vec2();
        d->dispatchTouchEnded(jump ? kJumpTouch : kFlyTouch, p);
    };
    // The listener is bound to no node and so outlives scene changes. A second install would add
    // another listener with its own held set.
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
}

}  // namespace RunKeys
