/*
 * Builds menu buttons from a stretchable plate with a typed label on top. button() gets a normal
 * and a pressed plate from plate(), which falls back to flat colour, and adds the label as the
 * child tagged kTextTag; setText() and getText() find it again by that tag. setChosen() replaces
 * only the normal plate and leaves the label alone.
 */
#include "game/screens/TextButtons.h"

#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "engine/ui/Scale9Sprite.h"

namespace TextButtons {
namespace {
constexpr eng::Color3B kInk{70, 40, 15};
constexpr eng::Color4B kPlate{250, 236, 200, 255};
constexpr eng::Color4B kPlatePressed{222, 190, 130, 255};
constexpr eng::Color4B kPlateEdge{120, 80, 40, 255};
constexpr const char* kPlatePicture = "ui/textbutton.png";
constexpr const char* kPlatePressedPicture = "ui/textbutton1.png";
/// The pictures' rounded corners and raised edge, kept whole when stretched.
const eng::Rect kPlateCentre{20, 16, 24, 14};

/// Drawn in colour when the content has no plate pictures.
eng::Node* flatPlate(const eng::Size& size, const eng::Color4B& fill) {
    eng::LayerColor* edge = eng::LayerColor::create(kPlateEdge, size.width, size.height);
    // The fill is 4 smaller each way and moved by 2, leaving an even edge: a 100 by 40 plate gets
    // a 96 by 36 inside.
    eng::LayerColor* inside = eng::LayerColor::create(fill, size.width - 4, size.height - 4);
    if (!edge || !inside) return nullptr;
    inside->setPosition(2, 2);
    edge->addChild(inside);
    return edge;
}

eng::Node* plate(const eng::Size& size, bool pressed) {
    const char* picture = pressed ? kPlatePressedPicture : kPlatePicture;
    // A missing picture and a sprite that can't be created both end in the flat plate.
    if (eng::FileUtils::getInstance()->isFileExist(picture))
        if (eng::Scale9Sprite* s = eng::Scale9Sprite::create(picture, kPlateCentre)) {
            s->setPreferredSize(size);
            return s;
        }
    return flatPlate(size, pressed ? kPlatePressed : kPlate);
}
}  // namespace

eng::LabelTTF* label(const std::string& text, float size) {
    eng::LabelTTF* l = eng::LabelTTF::create(text, "", size);
    if (l) l->setColor(kInk);
    return l;
}

eng::MenuItemSprite* button(const std::string& text, const eng::Size& size,
                            eng::MenuItem::Callback callback) {
    eng::MenuItemSprite* b = eng::MenuItemSprite::create(
        plate(size, false), plate(size, true), std::move(callback));
    if (!b) return nullptr;
    // Without a label the button is still returned; setText() then does nothing and getText()
    // gives an empty string.
    if (eng::LabelTTF* l = label(text)) {
        l->setAnchorPoint({0.5f, 0.5f});
        l->setPosition(size.width / 2, size.height / 2);
        b->addChild(l, 5, kTextTag);
    }
    return b;
}

void setChosen(eng::MenuItemSprite* button, bool chosen) {
    if (!button) return;
    // The chosen look is the pressed plate, built anew at the button's current size.
    button->setNormalImage(plate(button->getContentSize(), chosen));
}

void setText(eng::MenuItemSprite* button, const std::string& text) {
    if (!button) return;
    if (auto* l = dynamic_cast<eng::LabelTTF*>(button->getChildByTag(kTextTag))) l->setString(text);
}

std::string getText(const eng::MenuItemSprite* button) {
    if (!button) return {};
    auto* l = dynamic_cast<eng::LabelTTF*>(button->getChildByTag(kTextTag));
    return l ? l->getString() : std::string();
}

}  // namespace TextButtons
