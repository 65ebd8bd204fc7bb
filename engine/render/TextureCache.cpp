/*
 * Shares textures through one map, filled by a direct load in addImage, by a prefetched picture
 * that addImage picks up, or by a queue that a worker thread drains. The worker only decodes;
 * textures_ and pendingAsync_ belong to the main thread and have no lock, while jobMutex_ guards
 * jobs_ and stopping_. Results travel back through the scheduler to finishAsync, which stores the
 * texture and runs the callback.
 */
#include "engine/render/TextureCache.h"

#include <set>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {
namespace {
TextureCache*& instanceRef() {
    static TextureCache* instance = nullptr;
    return instance;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    TextureCache*& p = instanceRef();
    if (!p) p = new TextureCache();
    return p;
}

void TextureCache::destroyInstance() {
    delete instanceRef();
    instanceRef() = nullptr;
}

TextureCache::TextureCache() : alive_(std::make_shared<Alive>(Alive{this})) {}

// Closures already queued are disarmed first, then the worker is stopped. Jobs still waiting are
// dropped, but a decode in progress runs to its end before join returns.
TextureCache::~TextureCache() {
    alive_->cache = nullptr;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        // Set under the mutex; otherwise the worker could test its condition, miss the notify and
        // then sleep for good.
        stopping_ = true;
    }
    jobReady_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// The name is tried as a key before any file lookup, so generated textures are found although no
// file matches them. isFileExist goes first because fullPathForFilename logs a miss.
std::string TextureCache::keyFor(const std::string& name) const {
    if (textures_.count(name)) return name;
    FileUtils* fu = FileUtils::getInstance();
    return fu->isFileExist(name) ? fu->fullPathForFilename(name) : std::string();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    // This first find serves generated textures and full paths without asking FileUtils. The
    // second one, after resolving, catches a short name whose file is already cached.
    auto hit = textures_.find(path);
    if (hit != textures_.end()) return hit->second.get();
    std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    if (key.empty()) return nullptr;
    hit = textures_.find(key);
    if (hit != textures_.end()) return hit->second.get();
    ImageData ahead;
    Texture2D* tex = prefetch_.take(key, ahead) ? Texture2D::createWithImage(std::move(ahead), key)
                                                : Texture2D::createWithFile(key);
    if (!tex) return nullptr;
    textures_.emplace(key, RefPtr<Texture2D>(tex));
    return tex;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    textures_[key] = RefPtr<Texture2D>(texture);
}

void TextureCache::prefetchImages(const std::vector<std::string>& names) {
    std::vector<std::string> keys;
    FileUtils* fu = FileUtils::getInstance();
    for (const std::string& name : names) {
        // Tested by name here and by full path below, since a texture loaded under another
        // spelling is stored under its path.
        if (textures_.count(name) || !fu->isFileExist(name)) continue;
        std::string key = fu->fullPathForFilename(name);
        if (!textures_.count(key)) keys.push_back(std::move(key));
    }
    prefetch_.start(keys);
}

void TextureCache::addImageAsync(const std::string& path, Callback callback) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    // Decided here because the worker must not read textures_.
    const bool decode = !key.empty() && !textures_.count(key);
    ++pendingAsync_;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        jobs_.push_back({std::move(key), std::move(callback), scheduler, decode,
                         BackgroundWork::Token::started()});
        // The thread starts with the first request, so a cache that only loads directly never has
        // one.
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    jobReady_.notify_one();
}

void TextureCache::workerLoop() {
    std::weak_ptr<Alive> alive = alive_;
    std::set<std::string> decodedKeys;  // a repeated request finds the texture cached on delivery
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(jobMutex_);
            jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        ImageData image;
        std::string error;
        bool decoded = false;
        // A key this thread has decoded is not decoded again, even if its texture was removed
        // meanwhile; finishAsync then falls back to addImage. Failed keys are not recorded, so a
        // repeated request tries them again.
        if (job.decode && !decodedKeys.count(job.key)) {
            decoded = decodeImageFile(job.key, image, error);
            // finishAsync tells a failed decode from a skipped one by the error text, so a failure
            // must not leave it empty.
            if (!decoded && error.empty()) error = "not a picture";
            if (decoded) decodedKeys.insert(job.key);
        }
        job.scheduler->performFunctionInMainThread([alive, key = std::move(job.key),
                                                    img = std::move(image), decoded, error,
                                                    cb = std::move(job.callback)]() mutable {
            auto a = alive.lock();
            if (a && a->cache) a->cache->finishAsync(key, std::move(img), decoded, error, cb);
        });
        job.work.release();
    }
}

void TextureCache::finishAsync(const std::string& key, ImageData image, bool decoded,
                               const std::string& error, const Callback& callback) {
    // Lowered before the callback runs, so the callback no longer sees its own request as pending.
    if (pendingAsync_ > 0) --pendingAsync_;
    Texture2D* tex = nullptr;
    if (!key.empty()) {
        auto hit = textures_.find(key);
        if (hit != textures_.end()) {
            tex = hit->second.get();
        } else if (decoded) {
            tex = Texture2D::createWithImage(std::move(image), key);
            if (tex) textures_.emplace(key, RefPtr<Texture2D>(tex));
        } else if (!error.empty()) {
            logWarning("TextureCache: cannot load \"%s\": %s", key.c_str(), error.c_str());
        } else {
            tex = addImage(key);  // was cached at request time and removed since
        }
    }
    RefPtr<Texture2D> keep(tex);  // the callback may clear the cache
    if (callback) callback(tex);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    std::string k = keyFor(key);
    if (k.empty()) return nullptr;
    auto hit = textures_.find(k);
    return hit == textures_.end() ? nullptr : hit->second.get();
}

// Matches by pointer and stops at the first entry; a texture stored under two keys stays cached
// under the other.
void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    std::string k = keyFor(key);
    if (!k.empty()) textures_.erase(k);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The one reference is the cache's own. erase returns the following entry, so the loop
        // advances by itself only past textures it keeps.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

}  // namespace eng
