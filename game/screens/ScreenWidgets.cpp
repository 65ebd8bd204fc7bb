#include "game/screens/ScreenWidgets.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"

namespace ScreenWidgets {
namespace {
// insert reports whether the name was new, so a picture requested repeatedly gives one warning.
// The set lives as long as the program.
void logMissingOnce(const std::string& name) {
    static std::set<std::string> logged;
    if (logged.insert(name).second) eng::logWarning("screens: picture %s is missing", name.c_str());
}
}  // namespace

eng::Sprite* image(const std::string& name) {
    // A cached frame wins over a file of the same name.
    if (eng::SpriteFrameCache::getInstance()->findSpriteFrame(name))
        if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name)) return s;
    if (!name.empty() && eng::FileUtils::getInstance()->isFileExist(name))
        if (eng::Sprite* s = eng::Sprite::create(name)) return s;
    logMissingOnce(name);
    return eng::Sprite::create();
}

eng::MenuItemSprite* button(const std::string& normal, const std::string& pressed,
                            const std::string& disabled, eng::MenuItem::Callback callback) {
    return eng::MenuItemSprite::create(image(normal), image(pressed), image(disabled),
                                       std::move(callback));
}

eng::Node* fontLabel(const std::string& text, const std::string& fnt) {
    if (eng::FileUtils::getInstance()->isFileExist(fnt))
        if (eng::Node* label = eng::LabelBMFont::create(text, fnt)) return label;
    logMissingOnce(fnt);
    return eng::Node::create();
}

eng::Node* digits(const std::string& text, const std::string& charMap, int w, int h) {
    // The last argument makes '0' the first cell of the map, so '7' is read from the eighth cell.
    if (eng::FileUtils::getInstance()->isFileExist(charMap))
        if (eng::Node* label = eng::LabelAtlas::create(text, charMap, w, h, U'0')) return label;
    logMissingOnce(charMap);
    return eng::Node::create();
}

eng::Node* systemLabel(const std::string& text, float size) {
    if (eng::Node* label = eng::LabelTTF::create(text, {}, size)) return label;
    return eng::Node::create();
}

void setText(eng::Node* label, const std::string& text) {
    if (auto* g = dynamic_cast<eng::GlyphLabel*>(label)) {
        g->setString(text);
    } else if (auto* t = dynamic_cast<eng::LabelTTF*>(label)) {
        t->setString(text);
    }
}

std::string getText(const eng::Node* label) {
    if (auto* g = dynamic_cast<const eng::GlyphLabel*>(label)) return g->getString();
    if (auto* t = dynamic_cast<const eng::LabelTTF*>(label)) return t->getString();
    return {};
}

void loadAtlas(const std::string& plist) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    // This early return lets several screens request the same atlas without parsing its plist
    // again.
    if (cache->isSpriteFramesWithFileLoaded(plist)) return;
    if (!eng::FileUtils::getInstance()->isFileExist(plist)) {
        logMissingOnce(plist);
        return;
    }
    cache->addSpriteFramesWithFile(plist);
}

void show(eng::Sprite* sprite, const std::string& name) {
    if (!sprite) return;
    if (eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name)) {
        sprite->setSpriteFrame(f);
        return;
    }
    // The texture test tells a loaded picture from the empty sprite that image returns for a
    // missing name, so in that case the sprite keeps what it showed before.
    if (eng::Sprite* file = image(name); file && file->getTexture())
        sprite->setSpriteFrame(file->getSpriteFrame());
}

eng::Action* loopFrames(const char* pattern, int count, float delay) {
    std::vector<eng::SpriteFrame*> frames;
    for (int i = 1; i <= count; ++i) {
        const std::string name = format(pattern, i);
        // Missing numbers are left out: with frames 1, 2 and 4 present, the loop plays three
        // frames without a pause for the third.
        if (eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(name))
            frames.push_back(f);
    }
    // Callers must check for null before running the action.
    if (frames.empty()) return nullptr;
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay);
    return eng::RepeatForever::create(eng::Animate::create(animation));
}

void centreRow(eng::Node* button, const std::vector<eng::Node*>& parts, float rise) {
    if (!button || parts.empty()) return;
    constexpr float kGap = 4.f, kMaxShare = 0.84f;
    const eng::Size b = button->getContentSize();
    // There is one gap fewer than there are parts. The early return for an empty list also keeps
    // size() - 1 from wrapping around, as size() is unsigned.
    float width = kGap * static_cast<float>(parts.size() - 1);
    for (eng::Node* p : parts) width += p->getContentSize().width * std::fabs(p->getScaleX());
    // On a button 100 wide, two parts of 50 need 104 with the gap; the limit is 84, so shrink is
    // 84 / 104, about 0.81. A row that fits keeps scale 1 and is not enlarged.
    const float shrink =
        width > b.width * kMaxShare && width > 0 ? b.width * kMaxShare / width : 1.f;
    // Left edge of the centred row: 50 - 42 = 8 in that example, so the row ends at 92.
    float x = b.width / 2 - width * shrink / 2;
    for (eng::Node* p : parts) {
        // The new scale is stored on the part, and the width below is measured from it. fabs keeps
        // a mirrored part, with negative scale, from counting as negative width.
        p->setScaleX(p->getScaleX() * shrink);
        p->setScaleY(p->getScaleY() * shrink);
        const float w = p->getContentSize().width * std::fabs(p->getScaleX());
        const eng::Vec2 anchor = p->getAnchorPoint();
        // Positions refer to the anchor point, so the offsets depend on it. An anchor of 0.5 needs
        // no vertical shift, while 0 moves the part down by half its height.
        p->setPosition(x + w * anchor.x, b.height / 2 + rise +
                                             p->getContentSize().height *
                                                 std::fabs(p->getScaleY()) * (anchor.y - 0.5f));
        x += w + kGap * shrink;
    }
}

std::string format(const char* pattern, int n) {
    char buf[128];
    // snprintf cuts the result at 127 characters plus the terminator, so longer names would be
    // truncated.
    std::snprintf(buf, sizeof buf, pattern, n);
    return buf;
}

}  // namespace ScreenWidgets
