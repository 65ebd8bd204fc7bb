#include "game/net/RequestWorker.h"

#include "engine/base/WorkerThreads.h"

namespace RequestWorker {

void start(std::function<void()> work) {
    eng::WorkerThreads::shared().start(std::move(work));
}

}  // namespace RequestWorker
