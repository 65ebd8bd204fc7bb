#include "game/screens/ScreenWorker.h"

#include <thread>

#include "engine/base/BackgroundWork.h"

namespace ScreenWorker {

void start(std::function<void()> work) {
    if (!work) return;
    // Counted as background work until the request is handed to the network thread.
    std::thread([work = std::move(work), t = eng::BackgroundWork::Token::started()] {
        work();
    }).detach();
}

}  // namespace ScreenWorker
