/*
 * Builds a small centred box with a title, an optional picture and a count, then hands its life to
 * one action chain that waits, fades and removes it. The parent owns the box, so the caller has
 * nothing to clean up, and the tag keeps a parent to one toast at a time.
 */
#include "game/screens/RewardToast.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionLook.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "game/screens/ScreenWidgets.h"

namespace {
const eng::Color4B kBackdrop{0x2a, 0x1a, 0x3a, 0xe6};  ///< dark: white text reads on it
const eng::Size kSize(360, 150);
constexpr float kTextSize = 30.f;
constexpr float kRise = 40.f;
}  // namespace

namespace RewardToast {

eng::Node* show(eng::Node* parent, const std::string& picture, int count, int z) {
    if (!parent) return nullptr;
    // A second claim while a toast is still up replaces it instead of stacking another over it.
    if (eng::Node* old = parent->getChildByTag(kTag)) old->removeFromParent();
    eng::LayerColor* box = eng::LayerColor::create(kBackdrop, kSize.width, kSize.height);
    if (!box) return nullptr;
    // Lets the fade below reach the title, picture and count, which are children of the box.
    box->setCascadeOpacityEnabled(true);
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    box->setPosition((w.width - kSize.width) / 2, (w.height - kSize.height) / 2);
    parent->addChild(box, z, kTag);

    if (eng::LabelTTF* title = eng::LabelTTF::create(kReceived, {}, kTextSize)) {
        title->setPosition(kSize.width / 2, kSize.height - kTextSize);
        box->addChild(title);
    }
    // The reward: its picture, then "×count" beside it, the pair centred.
    eng::Sprite* icon = picture.empty() ? nullptr : ScreenWidgets::image(picture);
    eng::LabelTTF* amount = eng::LabelTTF::create("×" + std::to_string(count), {}, kTextSize);
    const float iconW = icon ? icon->getContentSize().width : 0.f;
    const float amountW = amount ? amount->getContentSize().width : 0.f;
    // With a picture 40 wide and a count 60 wide, x = (360 - 40 - 10 - 60) / 2 = 125: the picture
    // is centred at 145, x moves on to 175 and the count is centred at 205, ending 125 from the
    // right edge.
    float x = (kSize.width - iconW - 10 - amountW) / 2;
    const float y = kSize.height / 2 - 20;
    if (icon) {
        icon->setPosition(x + iconW / 2, y);
        box->addChild(icon);
        x += iconW + 10;
    }
    if (amount) {
        amount->setPosition(x + amountW / 2, y);
        box->addChild(amount);
    }

    // The fade and the rise run together, so the box is gone after 2 + 0.5 = 2.5 s; RemoveSelf has
    // to come last.
    box->runAction(eng::Sequence::create(
        eng::DelayTime::create(kShowSeconds),
        eng::Spawn::create(eng::FadeTo::create(kFadeSeconds, 0),
                           eng::MoveBy::create(kFadeSeconds, eng::Vec2(0, kRise))),
        eng::RemoveSelf::create()));
    return box;
}

}  // namespace RewardToast
