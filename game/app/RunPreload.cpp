/*
 * Keeps the list of assets a run needs and offers two ways to use it: decoding the pictures ahead
 * of time, and loading the armatures and atlases at once. Both work from the same arrays, so the
 * pictures decoded early belong to the files loaded later.
 */
#include "game/app/RunPreload.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "game/actors/ActorArmature.h"
#include "game/actors/ActorAssets.h"
#include "game/entry/LoginAssets.h"
#include "game/run/RunAssets.h"
#include "game/screens/ShopAssets.h"

namespace RunPreload {

namespace {

// A file added here is both prefetched and loaded, provided its atlas follows the naming rule used
// in runPictures().
constexpr const char* kArmatureFiles[] = {ActorAssets::kEffectsFile,  ActorAssets::kChaserFile,
                                          ActorAssets::kDouBiFile,    ActorAssets::kChaZiMoFile,
                                          ActorAssets::kObstacleFile, ActorAssets::kNianFile,
                                          ActorAssets::kPetFile};
constexpr const char* kRunAtlases[] = {RunAssets::kAtlasGameLayer, RunAssets::kAtlasProps,
                                       RunAssets::kAtlasGameOver, RunAssets::kAtlasPause};

/// "dir/name.ext" with another extension.
std::string withExtension(const std::string& file, const char* ext) {
    // Only the last dot counts, so "a/b.c.plist" with ".png" gives "a/b.c.png"; a name without a
    // dot just gets the ending appended.
    const size_t dot = file.rfind('.');
    return (dot == std::string::npos ? file : file.substr(0, dot)) + ext;
}

}  // namespace

std::vector<std::string> runPictures() {
    std::vector<std::string> pictures;
    // An armature "a/x/x.ExportJson" keeps its frames in the atlas "a/x/x0.png".
    for (const char* file : kArmatureFiles) pictures.push_back(withExtension(file, "0.png"));
    for (const char* atlas : kRunAtlases) pictures.push_back(withExtension(atlas, ".png"));
    for (const char* hud :
         {RunAssets::kDistanceTrack, RunAssets::kDistanceFill, RunAssets::kDistanceThumb,
          RunAssets::kEnergyTrack, RunAssets::kEnergyFill, RunAssets::kPickupTrack,
          RunAssets::kPickupFill, RunAssets::kDialTrack, RunAssets::kDialProgress})
        pictures.push_back(hud);
    for (const char* font : {RunAssets::kNumberFont, RunAssets::kEnergyFont})
        pictures.push_back(withExtension(font, ".png"));
    pictures.push_back(RunAssets::kTomatoSplat);
    // The revive panel's diamond shop, built hidden with every run.
    for (const char* atlas :
         {LoginAssets::kPublicAtlas, ShopAssets::kShopAtlas, ShopAssets::kButtonAtlas})
        pictures.push_back(withExtension(atlas, ".png"));
    pictures.push_back(ShopAssets::kPanel);
    pictures.push_back(ShopAssets::kYuan);
    return pictures;
}

// Has to run before RunLauncher::startRun(), which drops the prefetched pictures that its run did
// not take.
void prefetchRunPictures() {
    eng::TextureCache::getInstance()->prefetchImages(runPictures());
}

bool loadRunContent() {
    bool ok = true;
    // The call stands left of "&& ok" so that one failure does not short-circuit the rest: if the
    // second file fails, the other five are still loaded.
    for (const char* file : kArmatureFiles) ok = ActorArmature::addFile(file) && ok;
    auto* frames = eng::SpriteFrameCache::getInstance();
    // An atlas that adds no frames counts as failed.
    for (const char* atlas : kRunAtlases) ok = frames->addSpriteFramesWithFile(atlas) > 0 && ok;
    return ok;
}

}  // namespace RunPreload
