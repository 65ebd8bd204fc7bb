#include "game/run/RunExits.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "game/app/GameGlobal.h"
#include "game/data/GkInfo.h"
#include "game/run/GameScene.h"

namespace RunExits {
namespace {

RunStarter& starter() {
    static RunStarter s;
    return s;
}

eng::Scene* nextRun() {
    // An endless run draws its theme anew, as the main menu's door does.
    if (GkInfo::currentDGk < 0) {
        GkInfo::currentDGk = -1;
        GkInfo::currentXGK = -1;
    }
    if (starter()) return starter()();
    GameGlobal::getInstance()->initShopList();
    return GameScene::createScene();
}

}  // namespace

void setRunStarter(RunStarter s) {
    starter() = std::move(s);
}

void replaceWith(eng::Scene* scene) {
    if (!scene) {
        eng::log("RunExits: the next scene could not be built; staying");
        return;
    }
    eng::Director::getInstance()->replaceScene(scene);
}

void openReadyLoading() {
    replaceWith(nextRun());
}

void openLevelSelect() {
    replaceWith(nextRun());
}

}  // namespace RunExits
