#pragma once
// PicturePrefetch: pictures decoded ahead of need on worker threads, for a
// cache that will ask for them soon (a run's pictures while the player is
// logged in). Where the process may use one CPU only it does nothing: a
// worker would only take the CPU from the work it is meant to run beside.
//
//   prefetch.start({full paths...});     // main thread
//   ImageData image;
//   if (prefetch.take(path, image)) ...  // decoded ahead; else decode it yourself
//
// take() of a picture still queued withdraws it (the caller decodes it at
// once: that is sooner than waiting for a worker); of one being decoded it
// waits for that decoding (workers run at normal priority). A picture that
// failed to decode is not taken: the caller's own decode reports why.
// Nothing the workers do is seen by anyone but take(), so a run builds the
// same whether a picture came from here or not.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/Texture2D.h"

namespace eng {

class PicturePrefetch {
public:
    PicturePrefetch() = default;
    /// Stops the workers (a decode under way finishes) and drops what was not taken.
    ~PicturePrefetch();
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    /// Workers for a process allowed on `cpus` CPUs: one per CPU beside the caller's, at most 3.
    static int workersFor(int cpus);
    /// The CPUs this process may run on (its affinity), at least 1.
    static int usableCpus();

    /// Queues `paths` (full paths; repeats and pictures already queued are skipped).
    void start(const std::vector<std::string>& paths);
    /// Moves the decoded picture of `path` into `out` (see the header comment).
    bool take(const std::string& path, ImageData& out);
    /// Pictures queued or decoding or decoded and not yet taken.
    size_t pending() const;
    /// Drops every picture not taken (a decoding under way is dropped when it ends).
    void dropAll();
    /// Blocks until nothing is queued or being decoded (tests).
    void finishQueued();

private:
    enum class State { Queued, Decoding, Decoded, Failed };
    struct Slot {
        State state = State::Queued;
        ImageData image;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Slot> slots_;
    std::deque<std::string> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

}  // namespace eng
