#include "game/app/RunPreload.h"

#include "engine/render/SpriteFrameCache.h"
#include "game/actors/ActorArmature.h"
#include "game/actors/ActorAssets.h"
#include "game/run/RunAssets.h"

namespace RunPreload {

bool loadRunContent() {
    bool ok = true;
    for (const char* file :
         {ActorAssets::kEffectsFile, ActorAssets::kChaserFile, ActorAssets::kDouBiFile,
          ActorAssets::kChaZiMoFile, ActorAssets::kObstacleFile, ActorAssets::kNianFile,
          ActorAssets::kPetFile})
        ok = ActorArmature::addFile(file) && ok;
    auto* frames = eng::SpriteFrameCache::getInstance();
    for (const char* atlas : {RunAssets::kAtlasGameLayer, RunAssets::kAtlasProps,
                              RunAssets::kAtlasGameOver, RunAssets::kAtlasPause})
        ok = frames->addSpriteFramesWithFile(atlas) > 0 && ok;
    return ok;
}

}  // namespace RunPreload
