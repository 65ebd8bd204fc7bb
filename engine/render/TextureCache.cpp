#include "engine/render/TextureCache.h"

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

TextureCache::~TextureCache() {
    alive_->cache = nullptr;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        stopping_ = true;
    }
    jobReady_.notify_all();
    if (worker_.joinable()) worker_.join();
}

std::string TextureCache::keyFor(const std::string& name) const {
    if (textures_.count(name)) return name;
    FileUtils* fu = FileUtils::getInstance();
    return fu->isFileExist(name) ? fu->fullPathForFilename(name) : std::string();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    auto hit = textures_.find(path);
    if (hit != textures_.end()) return hit->second.get();
    std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    if (key.empty()) return nullptr;
    hit = textures_.find(key);
    if (hit != textures_.end()) return hit->second.get();
    Texture2D* tex = Texture2D::createWithFile(key);
    if (!tex) return nullptr;
    textures_.emplace(key, RefPtr<Texture2D>(tex));
    return tex;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    textures_[key] = RefPtr<Texture2D>(texture);
}

void TextureCache::addImageAsync(const std::string& path, Callback callback) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::string key = FileUtils::getInstance()->fullPathForFilename(path);
    std::weak_ptr<Alive> alive = alive_;
    if (key.empty() || textures_.count(key)) {
        // Known result: still delivered on a later frame, like a real load.
        scheduler->performFunctionInMainThread([alive, key, cb = std::move(callback)] {
            auto a = alive.lock();
            if (!a || !a->cache || !cb) return;
            cb(key.empty() ? nullptr : a->cache->getTextureForKey(key));
        });
        return;
    }
    auto& waiting = pendingCallbacks_[key];
    waiting.push_back(std::move(callback));
    if (waiting.size() > 1) return;  // already queued: one decode serves every caller
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        jobs_.push_back({key, scheduler});
        if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    }
    jobReady_.notify_one();
}

void TextureCache::workerLoop() {
    std::weak_ptr<Alive> alive = alive_;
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
        bool ok = decodeImageFile(job.key, image, error);
        job.scheduler->performFunctionInMainThread(
            [alive, key = job.key, img = std::move(image), ok, error]() mutable {
                auto a = alive.lock();
                if (a && a->cache) a->cache->finishAsync(key, std::move(img), ok, error);
            });
    }
}

void TextureCache::finishAsync(const std::string& key, ImageData image, bool ok,
                               const std::string& error) {
    Texture2D* tex = nullptr;
    auto hit = textures_.find(key);
    if (hit != textures_.end()) {
        tex = hit->second.get();  // loaded synchronously meanwhile
    } else if (ok) {
        tex = Texture2D::createWithImage(std::move(image), key);
        if (tex) textures_.emplace(key, RefPtr<Texture2D>(tex));
    } else {
        log("TextureCache: cannot load \"%s\": %s", key.c_str(), error.c_str());
    }
    std::vector<Callback> callbacks;
    auto waiting = pendingCallbacks_.find(key);
    if (waiting != pendingCallbacks_.end()) {
        callbacks.swap(waiting->second);
        pendingCallbacks_.erase(waiting);
    }
    RefPtr<Texture2D> keep(tex);  // a callback may clear the cache
    for (Callback& cb : callbacks)
        if (cb) cb(tex);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    std::string k = keyFor(key);
    if (k.empty()) return nullptr;
    auto hit = textures_.find(k);
    return hit == textures_.end() ? nullptr : hit->second.get();
}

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
