#pragma once
// Server requests never go out from the main thread's touch or tick itself: a
// request worker formats one request and hands it to HttpNet::request; the
// reply comes back on the main thread. The worker reads only the profile's
// thread-safe fields (uid, skey, meat, role and pet in use) and the values
// captured in `work`.
//
// Workers are owned by the engine's shared worker group (WorkerThreads), not
// detached: the engine's shutdown cancels the ones not yet begun and joins the
// rest before the HTTP client, the director or the game's singletons go. Each
// counts as background work (BackgroundWork.h) until it has handed its request
// over, so a headless run waits for it before the next frame.

#include <functional>

namespace RequestWorker {

/// Runs `work` on a new worker thread; dropped while the engine shuts down.
void start(std::function<void()> work);

}  // namespace RequestWorker
