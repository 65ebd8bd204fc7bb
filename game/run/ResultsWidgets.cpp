#include "game/run/ResultsWidgets.h"

#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "game/run/RunSprites.h"

namespace ResultsWidgets {

eng::MenuItemSprite* button(const std::string& normal, const std::string& pressed,
                            const eng::Size& fallback, eng::MenuItem::Callback callback) {
    return eng::MenuItemSprite::create(RunSprites::frame(normal, fallback),
                                       RunSprites::frame(pressed, fallback),
                                       RunSprites::frame(pressed, fallback), std::move(callback));
}

void caption(eng::MenuItemSprite* button, const std::string& text) {
    if (!button) return;
    eng::LabelTTF* label = eng::LabelTTF::create(text, "", 34.f);
    if (!label) return;
    const eng::Size b = button->getContentSize();
    label->setPosition(b.width / 2, b.height / 2 + 3);
    button->addChild(label, 1);
}

eng::Node* digits(const std::string& text, const std::string& charMap, int w, int h) {
    if (eng::FileUtils::getInstance()->isFileExist(charMap))
        if (eng::Node* label = eng::LabelAtlas::create(text, charMap, w, h, U'0')) return label;
    return eng::Node::create();
}

eng::Node* fontLabel(const std::string& text, const std::string& fnt) {
    if (eng::FileUtils::getInstance()->isFileExist(fnt))
        if (eng::Node* label = eng::LabelBMFont::create(text, fnt)) return label;
    return eng::Node::create();
}

void setText(eng::Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<eng::GlyphLabel*>(label)) l->setString(text);
}

std::string getText(const eng::Node* label) {
    if (auto* l = dynamic_cast<const eng::GlyphLabel*>(label)) return l->getString();
    return {};
}

void loadAtlas(const std::string& plist) {
    auto* cache = eng::SpriteFrameCache::getInstance();
    if (cache->isSpriteFramesWithFileLoaded(plist)) return;
    if (!eng::FileUtils::getInstance()->isFileExist(plist)) {
        eng::logWarning("ResultsWidgets: atlas %s is missing", plist.c_str());
        return;
    }
    cache->addSpriteFramesWithFile(plist);
}

}  // namespace ResultsWidgets
