/*
 * Starts the menu's loads in init, and uses the time on the stage to fetch the ranking as well.
 * The loads drive the bar through the base class, which calls jumpScene once the bar is nearly
 * full. The ranking runs beside that: a worker asks for it, a notification brings the answer to
 * onGetRank, and the jump does not wait for it.
 */
#include "game/entry/LoadMainLayer.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/TextureCache.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/StorageKeys.h"
#include "game/entry/LoadTargets.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/RequestWorker.h"

LoadMainLayer* LoadMainLayer::create() {
    return eng::createWith<LoadMainLayer>();
}

bool LoadMainLayer::init() {
    setScreenName(ScreenNames::kMainMenuLoading);
    // Read before initLoading, which puts the running hero on the bar.
    for (const char* file : LoadAssets::kMainSyncArmatures)
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    // Sets the item count, so it comes before the loads that report progress. With 15 items each
    // adds about 6.67: 14 give 93.3, below the 95 that triggers the jump, and the 15th fills the
    // bar.
    if (!initLoading(kItemCount)) return false;
    for (const char* file : LoadAssets::kMainAsyncArmatures) loadArmatureAsync(file);
    for (const char* texture : LoadAssets::kMainTextures) loadAtlasAsync(texture);
    startDots();
    return true;
}

void LoadMainLayer::onEnter() {
    BaseLoadLayer::onEnter();
    Music::getInstance()->playBackroundMusic(SoundNames::kMusicZJM, true);
    eng::TextureCache::getInstance()->removeUnusedTextures();
    // Observed before the worker starts, so that a quick answer is not missed. The callback holds
    // this layer, hence the removal in onExit.
    eng::NotificationCenter::getInstance()->addObserver(
        this, [this](eng::Ref*) { onGetRank(); }, NetNotify::kGetRank);
    if (!GameGlobal::getInstance()->getIsRank())
        RequestWorker::start([] { GameGlobal::rank_thread(); });
}

void LoadMainLayer::onExit() {
    eng::NotificationCenter::getInstance()->removeObserver(this, NetNotify::kGetRank);
    BaseLoadLayer::onExit();
}

void LoadMainLayer::onGetRank() {
    // This screen's own Rank decides, not a code another request left behind.
    GameGlobal* g = GameGlobal::getInstance();
    // With another code the flag is left alone, so if it is still unset, the next entry to this
    // screen asks again.
    if (g->net && g->net->outcome(Endpoint::kRank).code == 0) g->setIsRank(true);
}

const char* LoadMainLayer::getPath(int width, int height) const {
    return findAtlas(LoadAssets::kMainAtlases, width, height);
}

void LoadMainLayer::jumpScene(float /*dt*/) {
    // The tutorial itself sets "xsyd" when it is finished or skipped.
    if (eng::UserDefault::getInstance()->getIntegerForKey(StorageKeys::kXsyd) >=
        StorageKeys::kXsydDone) {
        LoadTargets::goToMainMenu();
        return;
    }
    LoadTargets::goToTutorial();
}
