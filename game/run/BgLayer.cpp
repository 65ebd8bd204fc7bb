/*
 * Builds a run's background from side-by-side picture pairs, scrolls them and swaps the normal set
 * for the bonus set. init() makes the hidden bonus pair in endless mode, initGK() adds one theme's
 * sky and layers, and moveBg() then shifts whichever pairs exist. setQHMaps() starts a repeating
 * timer whose steps pass through qhBg() and change visibility and opacity, not position. These
 * parts find the pictures by tag alone, so the two members of a pair need consecutive tags.
 */
#include "game/run/BgLayer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/run/RunAssets.h"

namespace {
constexpr float kStretch = 2.f;
constexpr const char* kFadeKey = "BgLayer::update_qh";
constexpr float kFadeInterval = 0.05f;
constexpr uint8_t kFadeStep = 5;

/// Scroll factors of the pairs, in the order they move.
struct PairMotion {
    int tagA;
    float factor;
    float overlap;  ///< px the wrapped member overlaps its partner
};
constexpr PairMotion kPairs[] = {
    {4, 0.5f, 0.f}, {6, 0.5f, 0.f}, {0, 0.05f, 1.f}, {2, 0.09f, 1.f}, {8, 0.09f, 0.f},
};
}  // namespace

BgLayer* BgLayer::create() {
    return eng::createWith<BgLayer>();
}

bool BgLayer::init() {
    if (!eng::Layer::init()) return false;
    qhMaps = true;
    if (GkInfo::currentDGk < 0) {
        // Both members begin invisible at opacity 0, where add0() starts its climb. moveBg()
        // scrolls them even so, which keeps the pair in place for when it appears.
        for (int tag : {kBonusTagA, kBonusTagB}) {
            eng::Node* p = addPicture(RunAssets::kBgBonus, tag, -1, 0.f, 0.f);
            if (!p) continue;
            if (tag == kBonusTagB) p->setPositionX(getSize(p).width);
            p->setVisible(false);
            p->setOpacity(0);
        }
    }
    return true;
}

// The size as drawn: a picture 1000 wide at scale 2 counts as 2000. Placing and wrapping by the
// bare content size would make the members overlap by half.
eng::Size BgLayer::getSize(eng::Node* node) {
    const eng::Size s = node->getContentSize();
    return eng::Size(node->getScaleX() * s.width, s.height * node->getScaleY());
}

void BgLayer::setScaleWidth(eng::Node* node, float scale) {
    node->setScaleX(scale);
}

eng::Node* BgLayer::addPicture(const char* file, int tag, int z, float x, float y) {
    eng::Sprite* s = eng::Sprite::create(file);
    if (!s) {
        eng::logWarning("BgLayer: missing picture %s", file);
        return nullptr;
    }
    s->setAnchorPoint(eng::Vec2(0, 0));
    setScaleWidth(s, kStretch);
    s->setPosition(x, y);
    addChild(s, z, tag);
    return s;
}

void BgLayer::addPair(const char* file, int tagA, int z, float y) {
    eng::Node* a = addPicture(file, tagA, z, 0.f, y);
    if (!a) return;
    addPicture(file, tagA + 1, z, getSize(a).width, y);
}

void BgLayer::initGK(int bgType) {
    setType(bgType);
    switch (bgType) {
        case kTheme1:
            initGk1();
            break;
        case kTheme2:
            initGk2();
            break;
        case kTheme3:
            initGk3();
            break;
        default:
            break;
    }
}

// The index goes into the picture tables unchecked and must be 0, 1 or 2, as initGk1() to
// initGk3() pass it.
void BgLayer::buildTheme(int index) {
    const float h = eng::Director::getInstance()->getWinSize().height;
    if (eng::Sprite* sky = eng::Sprite::create(RunAssets::kBgSky[index])) {
        sky->setAnchorPoint(eng::Vec2(0, 0));
        sky->setPosition(0, 0);
        addChild(sky, -2, kSkyTag);
    }
    // Heights of the pictures decide where the upper layers hang.
    auto heightOf = [](const char* file) {
        eng::Sprite* s = eng::Sprite::create(file);
        return s ? s->getContentSize().height : 0.f;
    };
    // A hanging layer gets window height minus picture height: 640 - 200 gives y 440, so its top
    // edge meets the window's. Standing layers get 0.
    const float y01 = index == 2 ? h - heightOf(RunAssets::kBgLayer2[index]) : 0.f;
    const float y23 = index == 0 ? h - heightOf(RunAssets::kBgLayer3[index]) : 0.f;
    const float y45 = index == 0 ? h - heightOf(RunAssets::kBgLayer3[0]) : 0.f;
    addPair(RunAssets::kBgLayer2[index], 0, -1, y01);
    addPair(RunAssets::kBgLayer3[index], 2, 0, y23);
    addPair(RunAssets::kBgLayer4[index], 4, 1, y45);
    // A theme may have null here; tags 6 and 7 then stay unused, and scrolling and fading skip
    // them.
    if (RunAssets::kBgLayer5[index]) addPair(RunAssets::kBgLayer5[index], 6, 2, 0.f);

    static constexpr const char* kMusic[3] = {SoundNames::kMusic1, SoundNames::kMusic2,
                                              SoundNames::kMusic3};
    Music::getInstance()->playBackroundMusic(kMusic[index], true);
}

void BgLayer::initGk1() {
    buildTheme(0);
}
void BgLayer::initGk2() {
    buildTheme(1);
}
void BgLayer::initGk3() {
    buildTheme(2);
}

// Both members move before either is tested, so a wrapped one is placed by its partner's new
// position. With width 2000 and overlap 1, a at -2001 and b at -1 put a at -1 + 2000 - 1 = 1998.
void BgLayer::movePair(int tagA, float distance, float overlap) {
    eng::Node* a = getChildByTag(tagA);
    eng::Node* b = getChildByTag(tagA + 1);
    if (!a || !b) return;
    a->setPositionX(a->getPositionX() - distance);
    b->setPositionX(b->getPositionX() - distance);
    if (a->getPositionX() + getSize(a).width < 0)
        a->setPositionX(b->getPositionX() + getSize(b).width - overlap);
    if (b->getPositionX() + getSize(b).width < 0)
        b->setPositionX(a->getPositionX() + getSize(a).width - overlap);
}

void BgLayer::moveBg(float dt) {
    GameGlobal* g = GameGlobal::getInstance();
    if (g->getPause()) return;
    const float b = g->getBackgroundSpeed();
    // At speed 400 and dt 0.05 the base distance is 20 px: pair 4/5 moves 10, pair 2/3 moves 1.8
    // and pair 0/1 moves 1, which gives the depth.
    for (const PairMotion& m : kPairs) movePair(m.tagA, b * dt * m.factor, m.overlap);
}

void BgLayer::setQHMaps(bool flag) {
    qhMaps = flag;
    // Drops a timer already running, so a switch in mid-fade carries on in the new direction under
    // a single timer.
    unschedule(kFadeKey);
    schedule([this](float dt) { update_qh(dt); }, kFadeInterval, kFadeKey);
}

void BgLayer::update_qh(float /*dt*/) {
    qhBg(qhMaps);
}

void BgLayer::add0(eng::Node* node) {
    if (!node) return;
    node->setVisible(true);
    const uint8_t o = node->getOpacity();
    // The test keeps uint8_t from wrapping, as 251 + 5 would give 0. From 0 it takes 50 steps to
    // 250 and one more to 255, about 2.55 s at 0.05 s a step.
    node->setOpacity(o > 249 ? 255 : uint8_t(o + kFadeStep));
}

void BgLayer::subO(eng::Node* node) {
    if (!node) return;
    node->setOpacity(0);
    node->setVisible(false);
}

void BgLayer::blackBg(bool black) {
    for (int tag = 0; tag <= 7; ++tag) {
        eng::Node* n = getChildByTag(tag);
        if (black)
            subO(n);
        else
            add0(n);
    }
    if (eng::Node* sky = getChildByTag(kSkyTag)) sky->setVisible(!black);
}

void BgLayer::wCjBg(bool shown) {
    for (int tag : {kBonusTagA, kBonusTagB}) {
        eng::Node* n = getChildByTag(tag);
        if (shown)
            add0(n);
        else
            subO(n);
    }
}

// The leaving side vanishes at the first step, while the arriving pictures gain 5 opacity a step.
// The sky is the exception: it is switched on or off without a fade.
void BgLayer::qhBg(bool toBonus) {
    if (toBonus) {
        wCjBg(true);
        blackBg(true);
    } else {
        blackBg(false);
        wCjBg(false);
    }
}
