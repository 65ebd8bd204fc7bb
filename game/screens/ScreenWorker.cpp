#include "game/screens/ScreenWorker.h"

#include <thread>

namespace ScreenWorker {

void start(std::function<void()> work) {
    if (!work) return;
    std::thread(std::move(work)).detach();
}

}  // namespace ScreenWorker
