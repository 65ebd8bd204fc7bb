/*
 * Lays out one row per run action with a keyboard and a pad button, and rebinds a key through a
 * short waiting state. A press on a button calls startWaiting(), which registers the key listener;
 * the next key reaches keyFor(), which tries it on a copy of the bindings and keeps the copy only
 * if it is accepted. stopWaiting() is the common way out, for a key, a reset, closing and leaving
 * the scene, and it takes the listener off so that keys reach the other screens again.
 */
#include "game/screens/ControlsLayer.h"

#include <climits>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyNames.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Menu.h"
#include "game/core/ScreenNames.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/TextButtons.h"

namespace {
constexpr eng::Size kKeyButton{210, 38};
constexpr float kRowHeight = 42.f;
constexpr float kTitleSize = 30.f;

// Buttons are numbered action * 2 + device, so index 5 is the pad button of action 2.
RunBindings::Device deviceOf(int index) {
    return index % 2 ? RunBindings::Device::Pad : RunBindings::Device::Keyboard;
}

// Several keys for one action are joined with " / "; an action without keys shows kNone.
std::string keysText(const std::vector<eng::KeyCode>& keys) {
    std::string out;
    for (eng::KeyCode k : keys) {
        if (!out.empty()) out += " / ";
        out += eng::keyLabel(k);
    }
    return out.empty() ? ControlsLayer::kNone : out;
}
}  // namespace

ControlsLayer* ControlsLayer::create() {
    return eng::createWith<ControlsLayer>();
}

ControlsLayer::~ControlsLayer() {
    // keys is null if init() stopped early. A registered listener has to leave the dispatcher
    // before the release, since its callback captures this layer.
    if (keys) {
        if (keys->isRegistered())
            eng::Director::getInstance()->getEventDispatcher()->removeEventListener(keys);
        keys->release();
    }
}

bool ControlsLayer::init() {
    setScreenName(ScreenNames::kControls);
    if (!eng::Layer::init()) return false;
    eng::Menu* menu = buildPanel(PopupAssets::kDayPanel, "", [this](eng::Ref*) {
        ScreenSound::press();
        closeTouch();
    });
    if (!menu) return false;
    const eng::Size p = panel->getContentSize();
    if (eng::LabelTTF* title = TextButtons::label(kTitle, kTitleSize)) {
        title->setPosition(p.width / 2, p.height - 40);
        panel->addChild(title);
    }
    const float top = p.height - 118;
    // The pad column's centre is one button width plus a gap of 15, that is 225, to the right of
    // the keyboard column's.
    const float keyX = p.width / 2 + 10, padX = p.width / 2 + 10 + kKeyButton.width + 15;
    if (eng::LabelTTF* h = TextButtons::label("键盘")) {
        h->setPosition(keyX, top + 30);
        panel->addChild(h);
    }
    if (eng::LabelTTF* h = TextButtons::label("手柄")) {
        h->setPosition(padX, top + 30);
        panel->addChild(h);
    }
    for (size_t i = 0; i < RunBindings::kActions; ++i) {
        const float y = top - float(i) * kRowHeight;
        if (eng::LabelTTF* name =
                TextButtons::label(RunBindings::label(RunBindings::actionAt(i)))) {
            name->setPosition(keyX - kKeyButton.width / 2 - 90, y);
            panel->addChild(name);
        }
        for (int d = 0; d < 2; ++d) {
            const int index = int(i) * 2 + d;
            eng::MenuItemSprite* b = TextButtons::button("", kKeyButton, [this, index](eng::Ref*) {
                ScreenSound::press();
                startWaiting(index);
            });
            if (!b) return false;
            b->setPosition(d ? padX : keyX, y);
            menu->addChild(b);
            buttons[size_t(index)] = b;
        }
    }
    reset = TextButtons::button(kReset, {180, 44}, [this](eng::Ref*) {
        ScreenSound::press();
        // Ends a pending wait first, or the next key would be bound over the restored defaults.
        stopWaiting();
        RunBindings::current() = RunBindings::defaults();
        RunBindings::current().save();
        refresh();
    });
    if (!reset) return false;
    reset->setPosition(p.width / 2, 50);
    menu->addChild(reset);

    keys = eng::EventListenerKeyboard::create();
    // The layer's own reference keeps the listener alive between waits, while it is not
    // registered; the destructor gives it back.
    keys->retain();
    // While waiting, the next key is the binding: nothing else hears it.
    keys->onKeyPressed = [this](eng::KeyCode k, eng::Event* e) {
        e->stopPropagation();
        keyFor(k);
    };
    // Also swallows the release of a key that was already held when the wait began.
    keys->onKeyReleased = [](eng::KeyCode, eng::Event* e) { e->stopPropagation(); };
    if (!initPopup()) return false;
    refresh();
    closeTouch();
    return true;
}

eng::MenuItemSprite* ControlsLayer::bindingButton(RunAction a, RunBindings::Device device) const {
    // Takes the action's number as its row, so it agrees with init() only while
    // RunBindings::actionAt(i) is action number i.
    return buttons[size_t(a) * 2 + (device == RunBindings::Device::Pad ? 1 : 0)];
}

void ControlsLayer::refresh() {
    const RunBindings& b = RunBindings::current();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const RunAction a = RunBindings::actionAt(i / 2);
        // With waiting at -1 no index matches, and every button shows its keys.
        TextButtons::setText(buttons[i],
                             int(i) == waiting ? kWaiting : keysText(b.keys(a, deviceOf(int(i)))));
    }
}

void ControlsLayer::startWaiting(int index) {
    // Pressing another button during a wait just moves the wait: the listener is not added twice,
    // and refresh() gives the earlier button its keys back.
    waiting = index;
    // Ahead of the focus navigator and every screen (the engine's dialogs still come first).
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    if (!keys->isRegistered()) d->addEventListenerWithFixedPriority(keys, INT_MIN / 2);
    refresh();
}

void ControlsLayer::stopWaiting() {
    waiting = -1;
    if (keys && keys->isRegistered())
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(keys);
    if (buttons[0]) refresh();
}

void ControlsLayer::keyFor(eng::KeyCode key) {
    const int index = waiting;
    // Without a waiting button there is nothing to bind to.
    if (index < 0) return;
    if (eng::isBackKey(key)) {  // cancels the wait
        stopWaiting();
        return;
    }
    const RunBindings::Device device = deviceOf(index);
    // A pad key for a keyboard button, or the reverse, ends the wait and binds nothing. The wait
    // is over before the notice appears, so the listener is not swallowing keys while the message
    // shows.
    if (eng::isPadKey(key) != (device == RunBindings::Device::Pad)) {
        stopWaiting();
        ScreenDialogs::notice(device == RunBindings::Device::Pad ? kWrongDevice
                                                                 : kWrongDeviceKeyboard);
        return;
    }
    // bind() works on a copy and returns the reason for a refusal, empty on success. Dropping the
    // copy leaves both the current and the saved bindings as they were.
    RunBindings next = RunBindings::current();
    const std::string refused = next.bind(RunBindings::actionAt(size_t(index / 2)), key);
    stopWaiting();
    if (!refused.empty()) {
        ScreenDialogs::notice(refused.c_str());
        return;
    }
    RunBindings::current() = next;
    next.save();
    // stopWaiting() has already refreshed, but with the old bindings; this call shows the new key.
    refresh();
}

void ControlsLayer::closeTouch() {
    // init() also comes through here, with no wait to end.
    stopWaiting();
    PopupLayer::closeTouch();
}

void ControlsLayer::onExit() {
    // The listener has a fixed priority and is not tied to a node, so leaving the scene would not
    // silence it without this call.
    stopWaiting();
    PopupLayer::onExit();
}
