#pragma once
// A fiber: a function with a stack of its own that can stop in the middle (suspend()) and be
// carried on later (resume()) by the thread that runs it. Lets one thread keep many database
// requests open at once while their code stays straight-line. A fiber is resumed only by the
// thread that started it: the code on it may keep thread-local state across a suspension.
#include <cstddef>
#include <functional>
#include <memory>

namespace lumba::server::storage {

class Fiber {
public:
    static constexpr size_t kStackBytes = 256 * 1024;  // reserved; pages are touched as used
    Fiber();
    ~Fiber();
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    /// Makes the fiber run `body` from its start at the next resume(); only when it is new
    /// or finished (a finished fiber's stack is used again).
    void start(std::function<void()> body);
    /// Runs the fiber until it suspends or returns. Not on a fiber itself.
    void resume();
    bool finished() const { return finished_; }

    /// The fiber running on this thread, or null.
    static Fiber* current();
    /// Stops the current fiber; resume() carries it on from here.
    static void suspend();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    std::function<void()> body_;
    bool finished_ = true;
    bool started_ = false;
    static void entry();
};

}  // namespace lumba::server::storage
