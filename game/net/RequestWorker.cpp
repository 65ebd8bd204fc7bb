#include "game/net/RequestWorker.h"

#include <memory>

#include "engine/base/BackgroundWork.h"
#include "engine/base/WorkerThreads.h"

namespace RequestWorker {

void start(std::function<void()> work) {
    if (!work) return;
    // Counted as background work from the tap or tick that asked for it until
    // the request is handed to the network thread (or the worker is dropped),
    // so a headless run sees the reply on the next frame.
    auto counted =
        std::make_shared<eng::BackgroundWork::Token>(eng::BackgroundWork::Token::started());
    eng::WorkerThreads::shared().start([job = std::move(work), counted] {
        job();
        counted->release();
    });
}

}  // namespace RequestWorker
