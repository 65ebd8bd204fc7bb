/*
 * Lays out the comic panels and the prompt, then runs a small state machine driven by frames and
 * taps. init adds each panel with its index as tag, and update, action_font and showAll find the
 * nodes again by those tags. The fade ends either in update, after the last panel, or in showAll,
 * on an early tap; both start the prompt, set introDone and stop the updates. From then on a tap
 * leads to the login screen.
 */
#include "game/entry/AnimationLayer.h"

#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionLook.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "engine/services/UserDefault.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/StorageKeys.h"
#include "game/entry/IntroAssets.h"
#include "game/entry/LoginLayer.h"

AnimationLayer* AnimationLayer::create() {
    return eng::createWith<AnimationLayer>();
}

eng::Scene* AnimationLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    AnimationLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool AnimationLayer::init() {
    setScreenName(ScreenNames::kIntro);
    if (!eng::Layer::init()) return false;
    GameGlobal::getInstance()->IsShowMoreGame();
    Music::getInstance()->PreLoadMusic();

    if (eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(IntroAssets::kAtlas) == 0) {
        eng::logWarning("AnimationLayer: the comic atlas %s did not load", IntroAssets::kAtlas);
        return false;
    }
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float w = win.width, h = win.height;
    eng::Sprite* p[IntroAssets::kPanelCount] = {};
    for (int i = 0; i < IntroAssets::kPanelCount; ++i) {
        p[i] = eng::Sprite::createWithSpriteFrameName(IntroAssets::kPanels[i]);
        if (!p[i]) return false;
    }
    auto width = [&](int i) { return p[i]->getContentSize().width; };
    auto height = [&](int i) { return p[i]->getContentSize().height; };
    // Top row: panels 0 to 2; bottom row: 3 to 6.
    p[0]->setPosition(width(0) / 2 + 40, h - height(0) / 2 - 20);
    // This centre lies 80 past the right edge of panel 0; the panel's own width plays no part.
    p[1]->setPosition(p[0]->getPositionX() + width(0) / 2 + 80, p[0]->getPositionY());
    p[2]->setPosition(w - width(2) / 2 - 40, p[0]->getPositionY());
    p[3]->setPosition(width(3) / 2 + 40, height(3) / 2 + 30);
    // Panel 4 overlaps panel 3 by a quarter of its own width plus 10. With a width of 200 its
    // centre is 40 right of panel 3's right edge, and its left edge 60 left of it.
    p[4]->setPosition(p[3]->getPositionX() + width(3) / 2 + width(4) / 4 - 10,
                      p[3]->getPositionY());
    p[5]->setPosition(p[4]->getPositionX() + width(4) / 2 + width(5) / 2 + 20,
                      p[3]->getPositionY());
    p[6]->setPosition(w - width(6) / 2 - 40, p[3]->getPositionY());
    for (int i = 0; i < IntroAssets::kPanelCount; ++i) {
        // Panels start transparent because update adds to the current opacity. The loop index
        // becomes the tag that panelIndex is matched against.
        p[i]->setOpacity(0);
        addChild(p[i], kPanelOrder, i);
    }

    eng::Sprite* prompt = eng::Sprite::create(IntroAssets::kPrompt);
    if (!prompt) return false;
    prompt->setPosition(w / 2, prompt->getContentSize().height);
    // Hidden until action_font makes it blink, so it does not show during the fade.
    prompt->setVisible(false);
    addChild(prompt, kPromptOrder, IntroAssets::kPromptTag);

    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](eng::Touch*, eng::Event*) { return onTouchBegan(); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, this);
    scheduleUpdate();
    return true;
}

void AnimationLayer::onEnter() {
    eng::Layer::onEnter();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    // The audio reads a missing "isOff" as false, which means silence, so the first launch has to
    // store true. Later launches skip this and keep the player's own choice.
    if (store->getIntegerForKey(StorageKeys::kIsOneyici) == 0) {
        store->setIntegerForKey(StorageKeys::kIsOneyici, 1);
        store->setBoolForKey(StorageKeys::kIsOff, true);
    }
    Music::getInstance()->playBackroundMusic(SoundNames::kMh, true);
}

void AnimationLayer::update(float /*dt*/) {
    // Reached one frame after the last panel is done, when panelIndex is 7.
    if (panelIndex > IntroAssets::kPanelCount - 1) {
        action_font();
        introDone = true;
        unscheduleUpdate();
        return;
    }
    eng::Node* panel = getChildByTag(panelIndex);
    if (!panel) return;
    const int opacity = panel->getOpacity() + kFadeStep;
    // After 83 steps the opacity is 249, still below the limit; step 84 gives 252, so the panel
    // jumps to 255 and the next one starts on the following frame.
    if (opacity >= kFadeDone) {
        panel->setOpacity(255);
        ++panelIndex;
    } else {
        panel->setOpacity(static_cast<uint8_t>(opacity));
    }
}

void AnimationLayer::action_font() {
    eng::Node* prompt = getChildByTag(IntroAssets::kPromptTag);
    // A prompt that is already blinking is left alone, so repeated calls do not stack actions.
    if (!prompt || prompt->getNumberOfRunningActions() > 0) return;
    prompt->runAction(eng::RepeatForever::create(eng::Blink::create(kBlinkSeconds, 1)));
}

bool AnimationLayer::onTouchBegan() {
    if (introDone) {
        // If the login scene cannot be built, the intro stays with introDone set, and the next tap
        // tries again.
        if (eng::Scene* login = LoginLayer::createScene())
            eng::Director::getInstance()->replaceScene(login);
        else
            eng::logWarning("AnimationLayer: the login screen could not be built");
        return true;
    }
    showAll();
    return true;
}

void AnimationLayer::showAll() {
    // panelIndex keeps its value here, so introDone is what tells that the intro is over.
    introDone = true;
    action_font();
    unscheduleUpdate();
    for (int i = 0; i < IntroAssets::kPanelCount; ++i)
        if (eng::Node* panel = getChildByTag(i)) panel->setOpacity(255);
}
