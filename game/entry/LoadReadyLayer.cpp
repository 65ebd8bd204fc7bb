/*
 * Frees the last run's resources and loads the little that the ready screen needs. Building the
 * layer starts the loads; entering the stage does the unloading, and leaving it sweeps out
 * textures that nothing uses any more. The base class counts the loads and calls jumpScene when
 * both are in.
 */
#include "game/entry/LoadReadyLayer.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/ScreenNames.h"
#include "game/entry/LoadTargets.h"

LoadReadyLayer* LoadReadyLayer::create() {
    return eng::createWith<LoadReadyLayer>();
}

eng::Scene* LoadReadyLayer::createScene() {
    eng::Scene* scene = eng::Scene::create();
    LoadReadyLayer* layer = create();
    // Null instead of an empty scene, so a caller does not show a screen that could never lead on.
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

bool LoadReadyLayer::init() {
    setScreenName(ScreenNames::kReadyLoading);
    // Two items at 50 each: one atlas leaves the bar at 50, so both must arrive before it passes
    // 95 and the jump is scheduled.
    if (!initLoading(kItemCount)) return false;
    for (const char* texture : LoadAssets::kReadyTextures) loadAtlasAsync(texture);
    startDots();
    return true;
}

void LoadReadyLayer::onEnter() {
    BaseLoadLayer::onEnter();
    Music::getInstance()->playBackroundMusic(SoundNames::kMusicZJM, true);
    // Done on entering, not in init, so merely building the scene unloads nothing.
    for (const char* file : LoadAssets::kRunArmaturesToUnload)
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
    for (const char* plist : LoadAssets::kRunAtlasesToUnload)
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    for (const char* bg : LoadAssets::kAllBackgrounds)
        eng::TextureCache::getInstance()->removeTextureForKey(bg);
}

void LoadReadyLayer::onExit() {
    BaseLoadLayer::onExit();
    eng::TextureCache::getInstance()->removeUnusedTextures();
}

const char* LoadReadyLayer::getPath(int width, int height) const {
    return findAtlas(LoadAssets::kReadyAtlases, width, height);
}

void LoadReadyLayer::jumpScene(float /*dt*/) {
    LoadTargets::goToReadyScreen();
}
