#include "game/actors/BaseEnemy.h"

#include "engine/actions/Actions.h"
#include "engine/text/LabelAtlas.h"

namespace {
constexpr int kScoreFontZ = 10;
constexpr int kGlyphW = 40;
constexpr int kGlyphH = 54;
constexpr float kFontRise = 100.f;  ///< px the points label rises
constexpr float kFontSeconds = 1.f;
constexpr float kFontFadeBack = 3.f;
}  // namespace

BaseEnemy::~BaseEnemy() = default;

bool BaseEnemy::init() {
    return eng::Armature::Node::init();
}

bool BaseEnemy::init(const std::string& name) {
    if (!eng::Armature::init(name)) return false;
    getAnimation()->setFrameEventCallFunc(
        [this](eng::Bone*, const std::string& event, int, int) { onFrameEvent(event); });
    initEmemy();
    return true;
}

bool BaseEnemy::init(const std::string& name, eng::Bone* /*parentBone*/) {
    return init(name);
}

void BaseEnemy::play(const char* animation) {
    playing = animation;
    getAnimation()->play(animation, -1, -1);
}

void BaseEnemy::onFrameEvent(const std::string& /*event*/) {}

eng::Size BaseEnemy::getSize() const {
    eng::Size s(160, 120);
    switch (type) {
        case kDici:
            s = eng::Size(100, 78);
            break;
        case kBrid:
            s = eng::Size(160, 120);
            break;
        case kFanQie:
            s = eng::Size(130, 137);
            break;
        case kShiRenHua:
            s = eng::Size(184, 207);
            break;
        case kWa:
            s = eng::Size(51, 87);
            break;
        case kMoGu:
            s = eng::Size(121, 105);
            break;
        case kShiTou:
            s = eng::Size(116, 113);
            break;
        default:
            break;
    }
    return eng::Size(s.width * getScaleX(), s.height * getScaleY());
}

eng::Vec2 BaseEnemy::getCurrentPoint(const eng::Vec2& mapPos) const {
    return eng::Vec2(mapPos.x + getPositionX(), mapPos.y + getPositionY());
}

// Body rectangles, (cx, cy) the obstacle's point on screen, W x H its size:
//   1 spikes           (cx - W/2 + W/3, cy - H/2)          (W - W/3) x H
//   2 bird             (cx - W/2 + W/3, cy - H/2 + H/3)    (W - W/3) x (H - H/3)
//   3 tomato           (cx - W/2 + W/5, cy - H/2)          (W - W/5) x H
//   5 baby, 6 mushroom (cx - W/2, cy - H/2)                W x H
// (4 and 7 override it.) The segment is a child of the run scene at its
// origin, so the anchor in world space is the point on screen.
eng::Rect BaseEnemy::getRect(const eng::Vec2& mapPos) const {
    const eng::Vec2 c = getCurrentPoint(mapPos);
    const eng::Size s = getSize();
    const float w = s.width, h = s.height;
    switch (type) {
        case kDici:
            return eng::Rect(c.x - w / 2 + w / 3, c.y - h / 2, w - w / 3, h);
        case kBrid:
            return eng::Rect(c.x - w / 2 + w / 3, c.y - h / 2 + h / 3, w - w / 3, h - h / 3);
        case kFanQie:
            return eng::Rect(c.x - w / 2 + w / 5, c.y - h / 2, w - w / 5, h);
        default:
            return eng::Rect(c.x - w / 2, c.y - h / 2, w, h);
    }
}

eng::Rect BaseEnemy::getRectTop(const eng::Vec2& /*mapPos*/) const {
    return eng::Rect();
}

void BaseEnemy::resetScoreFont(const char* font, const char* text, float xDivisor) {
    if (!scoreFont) {
        scoreFont = eng::LabelAtlas::create(text, font, kGlyphW, kGlyphH, U'0');
        if (!scoreFont) return;  // logged by the label
        addChild(scoreFont, kScoreFontZ);
    }
    const eng::Size s = getSize();
    scoreFont->setScale(0.5f);
    scoreFont->setPosition(s.width / xDivisor, s.height / 10);
    scoreFont->setVisible(false);
}

void BaseEnemy::font_action() {
    if (!scoreFont) return;
    scoreFont->setVisible(true);
    scoreFont->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveBy::create(kFontSeconds, eng::Vec2(0, kFontRise)),
                           eng::FadeOut::create(kFontSeconds),
                           eng::ScaleTo::create(kFontSeconds, 1.0f), nullptr),
        eng::CallFunc::create([this] { huifuSf(); }), eng::FadeIn::create(kFontFadeBack), nullptr));
}

void BaseEnemy::destroyWith(const char* animation, bool points) {
    if (points) font_action();
    collider = true;
    play(animation);
}

void BaseEnemy::armWith(const char* animation) {
    eng::Armature::resume();  // the node's timers and actions, should anyone have paused them
    if (scoreFont) {
        // A reset during the label's flight: end it and restore the label.
        scoreFont->stopAllActions();
        scoreFont->setOpacity(255);
        huifuSf();
    }
    play(animation);
    collider = false;
    setVisible(true);
}
