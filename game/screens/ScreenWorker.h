#pragma once
// Server requests from screens: never on the touch itself. The screen starts a
// detached worker thread that formats one request and hands it to
// HttpNet::request; the reply comes back on the main thread. The worker reads
// only the profile's thread-safe fields (uid, skey, meat, role and pet in use)
// and the values captured in `work`.

#include <functional>

namespace ScreenWorker {

/// Runs `work` on a new detached thread.
void start(std::function<void()> work);

}  // namespace ScreenWorker
