/*
 * Reveals a pet by replaying one prebuilt panel. init() stacks headline, glow, armature, plate and
 * OK button on the panel and hides the layer; start() shows it, picks the animation through
 * setStyle() and runs a short scale bounce. The armature is shared by all pets, which differ only
 * in the animation played on it.
 */
#include "game/screens/GetPetLayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionTransform.h"
#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/actors/ActorArmature.h"
#include "game/actors/EnemyAssets.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/ScreenNames.h"
#include "game/data/PetInfo.h"
#include "game/screens/PetAssets.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

namespace {
constexpr float kHeadlineDrop = 10.f;
// Used for both the glow and the armature, so the pet stays centred on its glow.
constexpr float kArmatureRise = 30.f;
}  // namespace

GetPetLayer* GetPetLayer::create() {
    return eng::createWith<GetPetLayer>();
}

bool GetPetLayer::init() {
    setScreenName(ScreenNames::kPetReveal);
    if (!eng::Layer::init()) return false;
    ScreenWidgets::loadAtlas(PetAssets::kRevealAtlas);
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    panel = ScreenWidgets::image(PetAssets::kRevealPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel);
    const eng::Size p = panel->getContentSize();

    eng::Sprite* headline = ScreenWidgets::image(PetAssets::kRevealHeadline);
    headline->setPosition(p.width / 2,
                          p.height - headline->getContentSize().height / 2 - kHeadlineDrop);
    panel->addChild(headline, 2);
    eng::Sprite* glow = ScreenWidgets::image(PetAssets::kRevealGlow);
    glow->setPosition(p.width / 2, p.height / 2 + kArmatureRise);
    panel->addChild(glow, 1);

    ActorArmature::addFile(EnemyAssets::kPetFile);
    armature = ActorArmature::create(EnemyAssets::kPetArmature);
    // A plain node stands in when the armature can't be created, so the layout below and
    // getArmature() still have a node. setStyle() then finds no armature in its cast and plays
    // nothing.
    if (!armature) armature = eng::Node::create();
    armature->setPosition(p.width / 2, p.height / 2 + kArmatureRise);
    panel->addChild(armature, 3);

    eng::Sprite* plate = ScreenWidgets::image(PetAssets::kRevealPlate);
    plate->setPosition(p.width / 2, p.height / 2 - glow->getContentSize().height / 3);
    panel->addChild(plate, 2);

    eng::MenuItemSprite* ok =
        ScreenWidgets::button(PetAssets::kRevealOk, PetAssets::kRevealOkPressed,
                              PetAssets::kRevealOkPressed, [this](eng::Ref* s) { menu(s); });
    ok->setTag(kOkTag);
    ok->setPosition(p.width / 2, ok->getContentSize().height / 2 + 20);
    okMenu = eng::Menu::create(ok, nullptr);
    okMenu->setPosition(0, 0);
    panel->addChild(okMenu, 4);

    setVisible(false);
    return true;
}

// Ids start at 1 and the table at 0, so id 1 reads entry 0. An id of 0 or one above the pet count
// gives an empty string, which setStyle() takes as "no such pet".
std::string GetPetLayer::animationFor(int id) {
    if (id < 1 || id > PetInfo::kPetCount) return {};
    return EnemyAssets::kPetAnimations[id - 1];
}

void GetPetLayer::start(int id) {
    Music::getInstance()->playYxMusic(SoundNames::kHit);
    setScale(kStartScale);
    setVisible(true);
    setStyle(id);
    // Ends a bounce still running from an earlier start(), which would otherwise change the scale
    // at the same time as the new one.
    stopAllActions();
    runAction(eng::Sequence::create(eng::ScaleTo::create(kBounceTime, 1.f),
                                    eng::ScaleTo::create(kBounceTime, kBounceScale),
                                    eng::ScaleTo::create(kBounceTime, 1.f), nullptr));
}

void GetPetLayer::setStyle(int id) {
    const std::string name = animationFor(id);
    // An unknown id leaves the armature as it was; start() has already shown the layer, so the
    // panel still appears.
    if (name.empty()) {
        eng::logWarning("GetPetLayer::setStyle(): no pet %d", id);
        return;
    }
    auto* pet = dynamic_cast<eng::Armature*>(armature);
    if (pet && pet->getAnimation()) pet->getAnimation()->play(name, -1, 1);
}

void GetPetLayer::menu(eng::Ref* /*sender*/) {
    ScreenSound::press();
    setVisible(false);
}
