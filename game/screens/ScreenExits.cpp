/*
 * Builds loading screens and makes them the running scene, and loads the atlases that the menus
 * draw from. The three open functions share one replacement step, which keeps the current screen
 * when the new one could not be built. They do not call the atlas functions themselves.
 */
#include "game/screens/ScreenExits.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/entry/LoadMainLayer.h"
#include "game/entry/LoadReadyLayer.h"
#include "game/entry/LoadResourceLayer.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenWidgets.h"

namespace ScreenExits {
namespace {
void replaceWith(eng::Scene* scene, const char* what) {
    // Returning here keeps a null scene away from the director; `what` serves only to name the
    // failed screen in the log.
    if (!scene) {
        eng::logWarning("ScreenExits: the %s could not be built", what);
        return;
    }
    eng::Director::getInstance()->replaceScene(scene);
}
}  // namespace

void loadReadyAtlases() {
    for (const char* plist :
         {ScreenAssets::kReadyAtlas1, ScreenAssets::kReadyAtlas2, ScreenAssets::kShopFontAtlas,
          ScreenAssets::kPropAtlas, ScreenAssets::kPublicAtlas, ScreenAssets::kToastAtlas})
        ScreenWidgets::loadAtlas(plist);
}

void loadMainAtlases() {
    for (const char* plist : ScreenAssets::kMainAtlases) ScreenWidgets::loadAtlas(plist);
    // The ready screen's set without the shop font atlas. Atlases already in the frame cache are
    // skipped by loadAtlas.
    for (const char* plist :
         {ScreenAssets::kReadyAtlas1, ScreenAssets::kReadyAtlas2, ScreenAssets::kPropAtlas,
          ScreenAssets::kPublicAtlas, ScreenAssets::kToastAtlas})
        ScreenWidgets::loadAtlas(plist);
}

void openReadyLoading() {
    replaceWith(LoadReadyLayer::createScene(), "ready loading screen");
}

void openRunLoading() {
    replaceWith(LoadResourceLayer::createScene(), "run loading screen");
}

void openMainLoading() {
    eng::Scene* scene = eng::Scene::create();
    LoadMainLayer* layer = LoadMainLayer::create();
    if (scene && layer) scene->addChild(layer);
    // This loading screen is a layer that needs a scene around it. If the layer failed, null is
    // passed so that an empty scene does not replace the menu.
    replaceWith(layer ? scene : nullptr, "main-menu loading screen");
}

}  // namespace ScreenExits
