/*
 * Drives a loading screen whose bar advances by one equal share for each finished item.
 * initLoading has to run first, because it builds the bar that the other steps use and sets the
 * number of shares. The load functions then start asynchronous work, whose callbacks reach
 * addFrame, addBg or addSource and from there progress. When the bar is full, progress schedules
 * jumpScene once. The callbacks hold the shared `alive` pointer instead of the layer, so one that
 * arrives after the layer is gone does nothing.
 */
#include "game/entry/BaseLoadLayer.h"

#include <cstdio>

#include "engine/app/Director.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelBMFont.h"
#include "engine/ui/ControlSlider.h"
#include "game/core/GameRandom.h"

namespace {
constexpr float kBarY = 110.f;
constexpr float kLabelY = 190.f;
constexpr float kTipY = 420.f;
constexpr float kDotGap = 24.f;
constexpr const char* kJumpKey = "BaseLoadLayer::jumpScene";
constexpr const char* kDotKey = "BaseLoadLayer::update_dian";
}  // namespace

BaseLoadLayer::BaseLoadLayer() : alive(std::make_shared<BaseLoadLayer*>(this)) {}

// Clears the pointer that pending load callbacks share. It is a plain pointer, so those callbacks
// must run on the thread that destroys the layer.
BaseLoadLayer::~BaseLoadLayer() {
    *alive = nullptr;
}

const char* BaseLoadLayer::findAtlas(std::span<const LoadAssets::AtlasBySize> table, int width,
                                     int height) {
    // Both dimensions must match exactly and the first such row wins, so two atlases of the same
    // size in one table cannot be told apart.
    for (const LoadAssets::AtlasBySize& row : table)
        if (row.width == width && row.height == height) return row.plist;
    return nullptr;
}

bool BaseLoadLayer::initLoading(int items) {
    if (!eng::Layer::init()) return false;
    // At least 1, because progress divides by this number.
    itemCount = items > 0 ? items : 1;
    if (eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(LoadAssets::kAtlas) == 0)
        eng::logWarning("BaseLoadLayer: the atlas %s did not load", LoadAssets::kAtlas);
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();

    bar = eng::ControlSlider::create(LoadAssets::kBarTrack, LoadAssets::kBarFill,
                                     LoadAssets::kBarThumb);
    // Only the bar is required: progress and placeLabel use it unchecked, while the hero, label,
    // percent sign, tip and dots may each be missing.
    if (!bar) return false;
    bar->setMinimumValue(0.f);
    bar->setMaximumValue(kMaximum);
    bar->setValue(0.f);
    bar->setTouchEnabled(false);  // a progress display, not a control
    bar->setPosition(win.width / 2, kBarY);
    addChild(bar, 1);

    // The hero runs on top of the bar, at the bar's value.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(ActorAssets::kNianFile);
    hero = eng::Armature::create(LoadAssets::kHeroArmature);
    if (hero) {
        hero->setScale(kHeroScale);
        hero->getAnimation()->play(LoadAssets::kHeroAnimation);
        addChild(hero, 2);
    }

    label = eng::LabelBMFont::create("0", LoadAssets::kNumberFont);
    if (label) {
        label->setPosition(win.width / 2, kLabelY);
        addChild(label, 1);
    }
    percentSign = eng::Sprite::createWithSpriteFrameName(LoadAssets::kPercentSign);
    if (percentSign) addChild(percentSign, 1);
    placeLabel();

    char tipName[32];
    std::snprintf(tipName, sizeof tipName, LoadAssets::kTipFormat,
                  GameRandom::next(1, LoadAssets::kTipCount));
    tip = eng::Sprite::createWithSpriteFrameName(tipName);
    if (tip) {
        tip->setPosition(win.width / 2, kTipY);
        addChild(tip, 1);
    }
    // The dots follow the right edge of the tip, whose width depends on the picture drawn; without
    // a tip they start from the middle of the screen.
    const float tipRight = tip ? tip->getBoundingBox().getMaxX() : win.width / 2;
    for (int i = 0; i < kDotCount; ++i) {
        dots[i] = eng::Sprite::createWithSpriteFrameName(LoadAssets::kDot);
        if (!dots[i]) continue;
        dots[i]->setPosition(tipRight + kDotGap * float(i + 1), kTipY - 10.f);
        dots[i]->setVisible(false);
        addChild(dots[i], 1);
    }
    return true;
}

void BaseLoadLayer::placeLabel() {
    // The hero moves from the left end of the track to the right: at half the maximum he stands at
    // the bar's centre. The percent sign is placed from the label's current box, since the number
    // grows wider with its digits. Call this after each change of the value or text.
    const float fraction = bar->getValue() / kMaximum;
    if (hero) {
        const eng::Size track = bar->getContentSize();
        hero->setPosition(bar->getPositionX() - track.width / 2 + track.width * fraction,
                          bar->getPositionY() + track.height / 2);
    }
    if (label && percentSign) {
        const eng::Rect box = label->getBoundingBox();
        percentSign->setPosition(
            box.getMaxX() + kPercentGap + percentSign->getContentSize().width / 2,
            label->getPositionY());
    }
}

void BaseLoadLayer::startDots() {
    schedule([this](float dt) { update_dian(dt); }, kDotInterval, kDotKey);
}

void BaseLoadLayer::update_dian(float /*dt*/) {
    // Each call reveals the first hidden dot and returns. Once none is hidden, the call hides them
    // all and the cycle starts again.
    for (eng::Sprite* d : dots) {
        if (d && !d->isVisible()) {
            d->setVisible(true);
            return;
        }
    }
    for (eng::Sprite* d : dots)
        if (d) d->setVisible(false);
}

void BaseLoadLayer::progress() {
    ++progressCount;
    // With a maximum of 100 and 3 items, each call adds about 33.3 and the label reads 33, then
    // 66.
    bar->setValue(bar->getValue() + kMaximum / float(itemCount));
    if (label) label->setString(std::to_string(static_cast<int>(bar->getValue())));
    // Adding float shares can end slightly below the maximum, so the test allows a margin, and the
    // label is set to "100" instead of a truncated 99. jumpScheduled keeps further calls from
    // scheduling the jump again.
    if (bar->getValue() >= kMaximum - kJumpMargin && !jumpScheduled) {
        jumpScheduled = true;
        if (label) label->setString("100");
        scheduleOnce([this](float dt) { jumpScene(dt); }, kJumpDelay, kJumpKey);
    }
    placeLabel();
}

void BaseLoadLayer::addFrame(eng::Texture2D* texture) {
    if (!texture) return;  // the cache logged the failed load
    // The callback delivers just a texture, so its pixel size serves to find the plist that
    // describes it.
    const char* plist = getPath(texture->getPixelsWide(), texture->getPixelsHigh());
    if (!plist) {
        eng::logWarning("BaseLoadLayer: no atlas is %dx%d (%s); ignored", texture->getPixelsWide(),
                        texture->getPixelsHigh(), texture->getKey().c_str());
        return;
    }
    // The frames are registered on the loaded texture before the item is counted, so they are in
    // place when the last item triggers the jump.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture->getKey());
    progress();
}

void BaseLoadLayer::addBg(eng::Texture2D* /*texture*/) {
    // A background has no frames to register; the item counts whatever the texture is.
    progress();
}

void BaseLoadLayer::addSource(float /*fraction*/) {
    // Each callback counts as one whole item and its fraction is ignored, so the total given to
    // initLoading must include every such callback.
    progress();
}

void BaseLoadLayer::loadAtlasAsync(const char* texture) {
    // The lambda keeps its own share of the pointer, which therefore outlives the layer and can
    // still be tested.
    std::shared_ptr<BaseLoadLayer*> target = alive;
    eng::TextureCache::getInstance()->addImageAsync(texture, [target](eng::Texture2D* t) {
        if (BaseLoadLayer* self = *target) self->addFrame(t);
    });
}

void BaseLoadLayer::loadBackgroundAsync(const char* texture) {
    std::shared_ptr<BaseLoadLayer*> target = alive;
    eng::TextureCache::getInstance()->addImageAsync(texture, [target](eng::Texture2D* t) {
        if (BaseLoadLayer* self = *target) self->addBg(t);
    });
}

void BaseLoadLayer::loadArmatureAsync(const char* file) {
    std::shared_ptr<BaseLoadLayer*> target = alive;
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
        file, [target](float fraction) {
            if (BaseLoadLayer* self = *target) self->addSource(fraction);
        });
}
