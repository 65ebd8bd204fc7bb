#pragma once
// TextureCache: one Texture2D per picture file, keyed by the file's full path
// (names are resolved through FileUtils, so "a.png" and "ui/a.png" that find
// the same file share one texture).
//
// Synchronous loads decode on the calling (main) thread. Asynchronous loads
// decode on one worker thread; the texture is created, cached and handed to
// the callback on the main thread, through the director's scheduler
// (performFunctionInMainThread), so callbacks run at the start of a later
// frame, never inside addImageAsync — even when the picture is already cached.
// Callbacks run in request order (a missing or cached file waits its turn
// behind earlier decodes). A file requested again while queued is decoded
// once. A file that is missing or cannot be decoded calls back with null (logged).
//
// Prefetch: prefetchImages() decodes pictures on worker threads ahead of
// need (engine/render/PicturePrefetch.h); addImage of one of them takes the
// decoded picture instead of decoding it again. A texture is the same either way.
//
// Shut-down order: destroy the cache before the director (destroyInstance
// joins the worker; callbacks not yet delivered are dropped).

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/BackgroundWork.h"
#include "engine/base/Ref.h"
#include "engine/render/PicturePrefetch.h"
#include "engine/render/Texture2D.h"

namespace eng {

class Scheduler;

class TextureCache {
public:
    using Callback = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();
    static void destroyInstance();
    ~TextureCache();

    /// Cached texture for `path` (loaded now if needed); null (logged) when missing or broken.
    Texture2D* addImage(const std::string& path);
    /// Adds a generated texture under `key` (replacing any texture with that key).
    void addTexture(Texture2D* texture, const std::string& key);
    /// Decodes `names` ahead of need where a spare CPU can (nothing otherwise); names not
    /// found and pictures already cached are skipped. Main thread.
    void prefetchImages(const std::vector<std::string>& names);
    /// Forgets the prefetched pictures nobody took (their memory is freed).
    void dropPrefetched() { prefetch_.dropAll(); }
    /// Pictures prefetched and not yet taken by addImage (tests).
    size_t getPrefetchedCount() const { return prefetch_.pending(); }
    /// Loads on the worker thread; `callback` runs on the main thread with the texture or null.
    void addImageAsync(const std::string& path, Callback callback);
    /// The cached texture for a name or key, or null (no load).
    Texture2D* getTextureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    /// Drops every texture nothing else holds (reference count 1).
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    /// Asynchronous loads requested and not yet delivered.
    size_t getPendingAsyncCount() const { return pendingAsync_; }

private:
    TextureCache();
    std::string keyFor(const std::string& name) const;
    void workerLoop();
    void finishAsync(const std::string& key, ImageData image, bool decoded,
                     const std::string& error, const Callback& callback);

    struct Job {
        std::string key;  // full path, "" when the file was not found
        Callback callback;
        Scheduler* scheduler;        // the director's at request time
        bool decode;                 // false: already cached when requested
        BackgroundWork::Token work;  // ends once the result is queued for the main thread
    };
    // Shared with closures queued on the main thread, which do nothing once
    // the cache is gone.
    struct Alive {
        TextureCache* cache;
    };

    std::map<std::string, RefPtr<Texture2D>> textures_;
    PicturePrefetch prefetch_;
    size_t pendingAsync_ = 0;
    std::shared_ptr<Alive> alive_;

    std::mutex jobMutex_;
    std::condition_variable jobReady_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace eng
