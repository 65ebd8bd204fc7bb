#include "game/app/AppDelegate.h"

#include "engine/app/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/services/UserDefault.h"
#include "engine/ui/FocusNavigator.h"
#include "game/app/DailyReplays.h"
#include "game/app/GameReport.h"
#include "game/app/ReportNotices.h"
#include "game/app/RunWatch.h"
#include "game/audio/Music.h"
#include "game/core/GameGlobal.h"
#include "game/core/RunBindings.h"
#include "game/data/StorageKeys.h"
#include "game/entry/AnimationLayer.h"
#include "game/net/HttpNet.h"
#include "game/platform/ShareKit.h"
#include "game/replay/ReplayRecorder.h"
#include "game/run/RunKeys.h"

const std::vector<std::string>& AppDelegate::searchPaths() {
    static const std::vector<std::string> kPaths = {"animation",
                                                    "animation/chazimo",
                                                    "animation/chongwu1",
                                                    "animation/doubi",
                                                    "animation/nian1",
                                                    "animation/texiao1",
                                                    "animation/tufei",
                                                    "animation/zhangaiwu",
                                                    "bg",
                                                    "fonts",
                                                    "gamelayer",
                                                    "lizi",
                                                    "map",
                                                    "sround",
                                                    "ui"};
    return kPaths;
}

bool AppDelegate::applicationDidFinishLaunching() {
    initFenxiang();
    eng::Director* director = eng::Director::getInstance();
    // The design area is stretched to fill the window exactly.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
    director->setAnimationInterval(kFrameInterval);

    eng::UserDefault::getInstance()->setBoolForKey(StorageKeys::kLoad, true);

    // The intro names its files from the resource root and is built before
    // the search paths; the run names bare files, so it is built after them.
    eng::Scene* scene = firstScene ? nullptr : AnimationLayer::createScene();
    eng::FileUtils::getInstance()->setSearchPaths(searchPaths());

    // Every run is recorded, the first one too (built just below).
    ReplayRecorder::install();
    RunWatch::install();
    if (firstScene) scene = firstScene();
    if (!scene) scene = eng::Scene::create();
    director->runWithScene(scene);
    // The run's keys, keys and pad in every menu, and the report's record of
    // runs, whichever road leads there.
    RunBindings::forget();  // the bindings of this data folder's store
    RunKeys::install();
    director->getFocusNavigator()->install();
    GameReport::install();
    DailyReplays::install();
    ReportNotices::install();
    if (afterLaunch) afterLaunch();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Director::getInstance()->pause();
    Music::getInstance()->pauseBackroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Director::getInstance()->resume();
    Music::getInstance()->resumeMusic();
    // No heartbeat went out while away: renew the session and resynchronise now.
    if (HttpNet* net = GameGlobal::getInstance()->net) net->resumeSession();
}
