#include "game/screens/ScreenExits.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/app/RunPreload.h"
#include "game/run/GameScene.h"
#include "game/screens/MainLayer.h"
#include "game/screens/ReadyLayer.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenWidgets.h"

namespace ScreenExits {
namespace {
void replaceWith(eng::Scene* scene, const char* what) {
    if (!scene) {
        eng::log("ScreenExits: the %s could not be built", what);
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
    for (const char* plist :
         {ScreenAssets::kReadyAtlas1, ScreenAssets::kReadyAtlas2, ScreenAssets::kPropAtlas,
          ScreenAssets::kPublicAtlas, ScreenAssets::kToastAtlas})
        ScreenWidgets::loadAtlas(plist);
}

void openReadyLoading() {
    loadReadyAtlases();
    replaceWith(ReadyLayer::createScene(), "ready screen");
}

void openRunLoading() {
    RunPreload::loadRunContent();
    replaceWith(GameScene::createScene(), "run scene");
}

void openMainLoading() {
    loadMainAtlases();
    replaceWith(MainLayer::createScene(), "main menu");
}

}  // namespace ScreenExits
