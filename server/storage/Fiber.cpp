#include "server/storage/Fiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <new>
#include <stdexcept>

namespace lumba::server::storage {

namespace {
thread_local Fiber* tlCurrent = nullptr;
thread_local Fiber* tlStarting = nullptr;  // the fiber whose entry() is about to run
}  // namespace

struct Fiber::Impl {
    ucontext_t self{};
    ucontext_t caller{};
    void* stack = nullptr;
    size_t bytes = 0;
    ~Impl() {
        if (stack) munmap(stack, bytes);
    }
};

Fiber::Fiber() : impl_(std::make_unique<Impl>()) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    impl_->bytes = kStackBytes + page;
    void* mem = mmap(nullptr, impl_->bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED) throw std::bad_alloc();
    impl_->stack = mem;
    // The lowest page is a guard: running off the stack faults instead of writing elsewhere.
    mprotect(mem, page, PROT_NONE);
}

void Fiber::start(std::function<void()> body) {
    const size_t page = impl_->bytes - kStackBytes;
    if (getcontext(&impl_->self) != 0) throw std::runtime_error("getcontext failed");
    impl_->self.uc_stack.ss_sp = static_cast<char*>(impl_->stack) + page;
    impl_->self.uc_stack.ss_size = kStackBytes;
    impl_->self.uc_link = &impl_->caller;
    makecontext(&impl_->self, &Fiber::entry, 0);
    body_ = std::move(body);
    finished_ = false;
    started_ = false;
}

Fiber::~Fiber() = default;

void Fiber::entry() {
    Fiber* f = tlStarting;
    tlStarting = nullptr;
    // The body catches what it must: an exception may not leave a fiber's stack.
    try {
        f->body_();
    } catch (...) {
    }
    f->body_ = nullptr;  // what the body holds is released before the fiber counts as finished
    f->finished_ = true;
    // Returning switches to uc_link, the thread's context saved by resume().
}

void Fiber::resume() {
    if (finished_) return;
    Fiber* previous = tlCurrent;
    tlCurrent = this;
    if (!started_) {
        started_ = true;
        tlStarting = this;
    }
    swapcontext(&impl_->caller, &impl_->self);
    tlCurrent = previous;
}

Fiber* Fiber::current() {
    return tlCurrent;
}

void Fiber::suspend() {
    Fiber* f = tlCurrent;
    if (!f) return;
    swapcontext(&f->impl_->self, &f->impl_->caller);
}

}  // namespace lumba::server::storage
