/*
 * Keeps parsed armature data in a map by name, and remembers which names each file brought so they
 * can be removed together. Both ways of loading meet in install(): the synchronous one calls it
 * directly, the asynchronous one parses on a worker thread and queues the install on the
 * scheduler. The maps and counters are therefore touched only on the main thread and need no lock.
 */
#include "engine/armature/ArmatureDataManager.h"

#include <atomic>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/armature/ArmatureLoader.h"
#include "engine/base/BackgroundWork.h"
#include "engine/base/Log.h"
#include "engine/render/SpriteFrameCache.h"

namespace eng {

// Shared with workers and queued functions, so the flag can still be read after the manager is
// gone.
struct ArmatureDataManager::AsyncState {
    std::atomic<bool> alive{true};
};

namespace {
ArmatureDataManager* gInstance = nullptr;
}

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!gInstance) gInstance = new ArmatureDataManager();
    return gInstance;
}

void ArmatureDataManager::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

ArmatureDataManager::ArmatureDataManager() : async_(std::make_shared<AsyncState>()) {}

ArmatureDataManager::~ArmatureDataManager() {
    // Cleared before joining, so a worker still parsing queues nothing when it finishes. The join
    // waits for that parsing to end.
    async_->alive = false;
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    if (files_.count(path)) return true;
    ArmatureFileData data;
    if (!loadArmatureFile(path, data)) return false;
    install(path, std::move(data));
    return true;
}

void ArmatureDataManager::install(const std::string& path, ArmatureFileData data) {
    for (const std::string& atlas : data.atlases) {
        // An atlas that yields no frames only logs; the armatures are registered all the same.
        if (!SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(atlas) &&
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas) <= 0)
            logWarning("Armature: %s: atlas %s gave no frames", path.c_str(), atlas.c_str());
    }
    // This entry marks the file as loaded, even if it defines no armatures.
    std::vector<std::string>& names = files_[path];
    for (ArmatureData& a : data.armatures) {
        const std::string name = a.name;  // the right side is evaluated (and moved) first
        names.push_back(name);
        armatures_[name] = std::make_shared<const ArmatureData>(std::move(a));
    }
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& path,
                                                   AsyncCallback callback) {
    // Fetched here so the worker never has to call the director.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    ++asyncPending_;
    std::shared_ptr<AsyncState> state = async_;
    // Reading and parsing happen off the main thread; FileUtils lookups are thread-safe.
    workers_.emplace_back(
        [this, state, scheduler, path, callback = std::move(callback),
         work = std::make_shared<BackgroundWork::Token>(BackgroundWork::Token::started())] {
            auto data = std::make_shared<ArmatureFileData>();
            const bool ok = loadArmatureFile(path, *data);
            if (!state->alive) return;
            scheduler->performFunctionInMainThread([this, state, path, ok, data, callback] {
                // Checked before any use of this, because the function may run after the manager
                // was deleted.
                if (!state->alive) return;
                // The path may have been installed by another request while this one was parsing;
                // the callback runs either way.
                if (ok && !files_.count(path)) install(path, std::move(*data));
                ++asyncDone_;
                // Three files requested together report 1/3, 2/3 and 1.
                const float progress = asyncPending_ > 0 ? static_cast<float>(asyncDone_) /
                                                               static_cast<float>(asyncPending_)
                                                         : 1.f;
                // Reset before the callback, so a request made inside it starts a new count.
                if (asyncDone_ >= asyncPending_) asyncPending_ = asyncDone_ = 0;
                if (callback) callback(progress);
            });
            work->release();
        });
}

// Atlas frames stay in the SpriteFrameCache; adding the path again reads the file anew.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) return;
    for (const std::string& name : it->second) armatures_.erase(name);
    files_.erase(it);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(
    const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

}  // namespace eng
