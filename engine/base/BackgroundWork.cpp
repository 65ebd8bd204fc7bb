/*
 * Keeps one mutex-guarded count of pending work and wakes waiters when it drops to zero.
 */
#include "engine/base/BackgroundWork.h"

#include <condition_variable>
#include <mutex>

namespace eng::BackgroundWork {
namespace {
struct State {
    std::mutex mutex;
    std::condition_variable idle;
    int pending = 0;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void begin() {
    std::lock_guard<std::mutex> lock(state().mutex);
    ++state().pending;
}

void end() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // An end() without a matching begin() leaves the count at zero and wakes nobody.
    if (s.pending > 0 && --s.pending == 0) s.idle.notify_all();
}

int pending() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().pending;
}

bool waitUntilIdle(std::chrono::milliseconds timeout) {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    // The predicate is tested before sleeping, so an idle count returns true at once, and spurious
    // wakeups go back to waiting.
    return s.idle.wait_for(lock, timeout, [&] { return s.pending == 0; });
}

}  // namespace eng::BackgroundWork
