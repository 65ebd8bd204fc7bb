/*
 * Builds a fixed-size strip that shows and hides itself by polling the network state. The caller
 * only attaches it once; the timer on the strip does the rest.
 */
#include "game/screens/OfflineBanner.h"

#include "engine/scene/Scene.h"
#include "engine/text/LabelTTF.h"
#include "game/core/GameGlobal.h"
#include "game/net/HttpNet.h"

namespace {
const eng::Color4B kBackdrop{0x8a, 0x1c, 0x1c, 0xe6};  ///< dark red: white text reads on it
constexpr float kTextSize = 24.f;

// Without a network object the game counts as online, so the strip stays hidden.
bool offline() {
    const GameGlobal* g = GameGlobal::getInstance();
    return g->net && g->net->isOffline();
}
}  // namespace

namespace OfflineBanner {

eng::Node* attach(eng::Node* parent, eng::Vec2 centre, int z) {
    if (!parent) return nullptr;
    eng::LayerColor* box = eng::LayerColor::create(kBackdrop, kSize.width, kSize.height);
    if (!box) return nullptr;
    // A colour layer is placed by its bottom left corner: centre (640, 585) becomes (440, 565).
    box->setPosition(centre.x - kSize.width / 2, centre.y - kSize.height / 2);
    if (eng::LabelTTF* text = eng::LabelTTF::create(kText, {}, kTextSize)) {
        text->setPosition(kSize.width / 2, kSize.height / 2);
        box->addChild(text);
    }
    box->setVisible(offline());
    // Interval 0 means every frame.
    box->schedule([box](float) { box->setVisible(offline()); }, 0.f, "OfflineBanner");
    parent->addChild(box, z, kTag);
    return box;
}

}  // namespace OfflineBanner
