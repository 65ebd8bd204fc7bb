/*
 * Keeps seven key labels in step with the buttons of the HUD. Every frame refresh() asks
 * RunBindings for the first key of each button's action on the device used last, then shows, words
 * and places that button's badge, or hides it. The HUD is only read through getButton(), so a
 * button that vanishes there takes its badge with it on the next update, without any call between
 * the two.
 */
#include "game/run/HudPrompts.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/input/KeyNames.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "game/core/RunBindings.h"
#include "game/run/InfiniteLayer.h"

namespace {
constexpr float kFontSize = 18.f;
constexpr float kPadding = 4.f;
constexpr eng::Color4B kBoxColour{20, 20, 20, 190};

bool padLast() {
    eng::Application* app = eng::Application::getInstance();
    // Without an application object the keyboard's labels are used.
    return app && app->getLastInputDevice() == eng::Application::InputDevice::Pad;
}

RunAction actionOf(int tag) {
    switch (tag) {
        case InfiniteLayer::kJump:
            return RunAction::Jump;
        case InfiniteLayer::kFly:
            return RunAction::Fly;
        case InfiniteLayer::kProp0:
            return RunAction::Prop1;
        case InfiniteLayer::kProp1:
            return RunAction::Prop2;
        case InfiniteLayer::kProp2:
            return RunAction::Prop3;
        case InfiniteLayer::kSkill:
            return RunAction::Skill;
        // Stands for kPauseButton, the one remaining tag in the list of initWithHud().
        default:
            return RunAction::Pause;
    }
}
}  // namespace

HudPrompts* HudPrompts::create(InfiniteLayer* hud) {
    auto* p = new HudPrompts();
    if (!p->initWithHud(hud)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

bool HudPrompts::initWithHud(InfiniteLayer* owner) {
    if (!eng::Node::init() || !owner) return false;
    hud = owner;
    setContentSize(eng::Director::getInstance()->getVisibleSize());
    // Has to hold as many tags as there are badges, because the loop below indexes it by badge.
    const int tags[] = {InfiniteLayer::kJump,       InfiniteLayer::kFly,   InfiniteLayer::kProp0,
                        InfiniteLayer::kProp1,      InfiniteLayer::kProp2, InfiniteLayer::kSkill,
                        InfiniteLayer::kPauseButton};
    for (size_t i = 0; i < badges.size(); ++i) {
        Badge& b = badges[i];
        b.tag = tags[i];
        // The size is a placeholder; refresh() fits the box to its label when the first text
        // arrives.
        b.box = eng::LayerColor::create(kBoxColour, 10, 10);
        b.label = eng::LabelTTF::create(" ", "", kFontSize);
        if (!b.box || !b.label) return false;
        b.box->setVisible(false);
        b.label->setAnchorPoint({0.5f, 0.5f});
        b.box->addChild(b.label);
        addChild(b.box);
    }
    scheduleUpdate();
    return true;
}

void HudPrompts::onEnter() {
    eng::Node::onEnter();
    // Places the badges on entering, without waiting for the first update().
    refresh();
}

void HudPrompts::update(float /*dt*/) {
    refresh();
}

std::string HudPrompts::promptOf(int tag) const {
    for (const Badge& b : badges)
        if (b.tag == tag) return b.box->isVisible() ? b.text : std::string();
    return {};
}

void HudPrompts::refresh() {
    const RunBindings& bindings = RunBindings::current();
    const bool pad = padLast();
    const auto device = pad ? RunBindings::Device::Pad : RunBindings::Device::Keyboard;
    // The pad's item button goes on the first prop button still shown.
    int itemTag = 0;
    for (int tag : {InfiniteLayer::kProp0, InfiniteLayer::kProp1, InfiniteLayer::kProp2}) {
        eng::Sprite* button = hud->getButton(tag);
        if (button && button->isVisible()) {
            itemTag = tag;
            break;
        }
    }
    for (Badge& b : badges) {
        eng::Sprite* button = hud->getButton(b.tag);
        const auto& keys = bindings.keys(actionOf(b.tag), device);
        eng::KeyCode key = keys.empty() ? eng::KeyCode::None : keys.front();
        if (key == eng::KeyCode::None && b.tag == itemTag) {
            const auto& item = bindings.keys(RunAction::Item, device);
            if (!item.empty()) key = item.front();
        }
        const bool shown = button && button->isVisible() && key != eng::KeyCode::None;
        b.box->setVisible(shown);
        if (!shown) continue;
        const std::string text = eng::keyLabel(key);
        // The label is set and measured only when the wording changes, not on every frame.
        if (text != b.text) {
            b.text = text;
            b.label->setString(text);
            const eng::Size s = b.label->getContentSize();
            b.box->setContentSize({s.width + 2 * kPadding, s.height});
            b.label->setPosition((s.width + 2 * kPadding) / 2, s.height / 2);
        }
        // In the button's lower-right corner, inside the screen.
        const eng::Rect r = button->getBoundingBox();
        // Goes through world space because the fly button and the menu buttons have different
        // parents.
        const eng::Vec2 at = convertToNodeSpace(
            button->getParent()->convertToWorldSpace({r.getMaxX(), r.getMinY()}));
        const eng::Size box = b.box->getContentSize();
        // Lines up the right edges: a button ending at x 300 with a 30 wide box puts the box at
        // 270. The clamp needs a box no larger than this node.
        b.box->setPosition(std::clamp(at.x - box.width, 0.f, getContentSize().width - box.width),
                           std::clamp(at.y, 0.f, getContentSize().height - box.height));
    }
}
