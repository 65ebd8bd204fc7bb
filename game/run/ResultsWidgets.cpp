/*
 * Builds buttons, captions and number labels for the overlays, and adds the assist mark and the
 * watch button to a results screen. The two label makers return a plain node when no glyph label
 * can be made, and setText and getText tell the two apart by type, so callers use either without
 * checking. Atlases have to be in the frame cache before buttons ask for their frames by bare
 * name.
 */
#include "game/run/ResultsWidgets.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "game/core/Assists.h"
#include "game/core/WatchedRun.h"
#include "game/run/ResultsAssets.h"
#include "game/run/RunExits.h"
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
    // Measured from the button's lower left corner: the middle of its picture, raised by 3.
    label->setPosition(b.width / 2, b.height / 2 + 3);
    button->addChild(label, 1);
}

eng::Node* digits(const std::string& text, const std::string& charMap, int w, int h) {
    // The file is checked first, so a missing map never reaches the label; a failed create falls
    // through to the same empty node.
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

void addAssistMark(eng::Node* screen) {
    // Assists that leave play unchanged put up no mark.
    if (!screen || !Assists::lastRun().changesPlay()) return;
    eng::LabelTTF* mark = eng::LabelTTF::create(kAssistMark, "", 24.f);
    if (!mark) return;
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    const eng::Size m = mark->getContentSize();
    // The plate is 24 wider and 8 taller than the text, which leaves 12 at each side and 4 above
    // and below.
    eng::LayerColor* plate = eng::LayerColor::create({20, 20, 20, 200}, m.width + 24, m.height + 8);
    if (!plate) return;
    mark->setAnchorPoint({0.5f, 0.5f});
    mark->setPosition((m.width + 24) / 2, (m.height + 8) / 2);
    plate->addChild(mark);
    // Takes off the plate's size and a margin of 16. With a 960 x 640 window and a 200 x 30 text
    // the plate goes to 720, 586.
    plate->setPosition(w.width - m.width - 24 - 16, w.height - m.height - 8 - 16);
    screen->addChild(plate, 900, kAssistMarkTag);
}

eng::MenuItemSprite* watchButton(const eng::Size& size, int tag) {
    // Decided once, while the screen is being built; a caller has to expect null.
    if (WatchedRun::active() || !RunExits::canWatch()) return nullptr;
    eng::MenuItemSprite* watch = button(ResultsAssets::kWatch, ResultsAssets::kWatchPressed, size,
                                        [](eng::Ref*) { RunExits::watchLastRun(); });
    if (!watch) return nullptr;
    caption(watch, ResultsAssets::kWatchText);
    watch->setTag(tag);
    return watch;
}

}  // namespace ResultsWidgets
