/*
 * Loads everything a run needs for the chapter in GkInfo::currentDGk. The armature files are read
 * synchronously in init and do not move the bar; the backgrounds and atlases that follow are what
 * it counts. The chapter is used twice, for the item count and for the choice of backgrounds, and
 * the two must agree for the bar to fill.
 */
#include "game/entry/LoadResourceLayer.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "game/core/ScreenNames.h"
#include "game/data/GkInfo.h"
#include "game/entry/LoadTargets.h"

namespace {
constexpr int kAtlasItems = 7;
}  // namespace

LoadResourceLayer* LoadResourceLayer::create() {
    return eng::createWith<LoadResourceLayer>();
}

eng::Scene* LoadResourceLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    LoadResourceLayer* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

// Backgrounds plus the seven atlases: 4 + 7 = 11 for theme 2, 5 + 7 = 12 otherwise. With 12 items,
// 11 arrivals give 91.7, still below 95, so every load is needed before the jump.
int LoadResourceLayer::itemCountFor(int chapter) {
    return chapter == 1 || chapter == -2 ? 11 : 12;
}

bool LoadResourceLayer::init() {
    setScreenName(ScreenNames::kRunLoading);
    if (!initLoading(itemCountFor(GkInfo::currentDGk))) return false;
    for (const char* file : LoadAssets::kRunArmatures)
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    // The hero and pet armatures come with the main-menu loading; a road that
    // skipped it still gets them (a loaded file is not read again).
    for (const char* file : LoadAssets::kMainSyncArmatures)
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    eng::logDebug("LoadResourceLayer init:=%d", GkInfo::currentDGk);
    // The cases must group the chapters as itemCountFor does. Chapter -2, for example, counts 11
    // items and loads the four pictures of theme 2.
    switch (GkInfo::currentDGk) {
        case 0:
        case -1:
            addGK1();
            break;
        case 1:
        case -2:
            addGK2();
            break;
        default:
            addGK3();
            break;
    }
    static_assert(std::size(LoadAssets::kRunTextures) == kAtlasItems);
    for (const char* texture : LoadAssets::kRunTextures) loadAtlasAsync(texture);
    return true;
}

void LoadResourceLayer::addGK1() {
    for (const char* bg : LoadAssets::kBackgroundsGK1) loadBackgroundAsync(bg);
}

void LoadResourceLayer::addGK2() {
    for (const char* bg : LoadAssets::kBackgroundsGK2) loadBackgroundAsync(bg);
}

void LoadResourceLayer::addGK3() {
    for (const char* bg : LoadAssets::kBackgroundsGK3) loadBackgroundAsync(bg);
}

void LoadResourceLayer::onEnter() {
    BaseLoadLayer::onEnter();
    startDots();
}

void LoadResourceLayer::onExit() {
    BaseLoadLayer::onExit();
    pause();
}

const char* LoadResourceLayer::getPath(int width, int height) const {
    return findAtlas(LoadAssets::kRunAtlases, width, height);
}

void LoadResourceLayer::jumpScene(float /*dt*/) {
    LoadTargets::goToRun();
}
