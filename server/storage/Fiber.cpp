#include "server/storage/Fiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <new>
#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#define LUMBA_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMBA_FIBER_ASAN 1
#endif
#endif
#ifdef LUMBA_FIBER_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace lumba::server::storage {

namespace {
thread_local Fiber* tlCurrent = nullptr;
thread_local Fiber* tlStarting = nullptr;  // the fiber whose entry() is about to run

// AddressSanitizer is told of every stack switch, or it takes the fiber's frames for overflows.
#ifdef LUMBA_FIBER_ASAN
void beforeSwitch(void** fake, const void* bottom, size_t size) {
    __sanitizer_start_switch_fiber(fake, bottom, size);
}
void afterSwitch(void* fake, const void** bottom, size_t* size) {
    __sanitizer_finish_switch_fiber(fake, bottom, size);
}
#else
void beforeSwitch(void**, const void*, size_t) {}
void afterSwitch(void*, const void**, size_t*) {}
#endif
}  // namespace

struct Fiber::Impl {
    ucontext_t self{};
    ucontext_t caller{};
    void* stack = nullptr;
    size_t bytes = 0;
    // For AddressSanitizer: the resuming thread's stack, and each side's fake-stack handle.
    const void* callerBottom = nullptr;
    size_t callerSize = 0;
    void* callerFake = nullptr;
    void* fiberFake = nullptr;
    const void* bottom() const { return static_cast<const char*>(stack) + (bytes - kStackBytes); }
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
    afterSwitch(nullptr, &f->impl_->callerBottom, &f->impl_->callerSize);
    // The body catches what it must: an exception may not leave a fiber's stack.
    try {
        f->body_();
    } catch (...) {
    }
    f->body_ = nullptr;  // what the body holds is released before the fiber counts as finished
    f->finished_ = true;
    // Returning switches to uc_link, the thread's context saved by resume(); this stack's
    // frames are gone for good.
    beforeSwitch(nullptr, f->impl_->callerBottom, f->impl_->callerSize);
}

void Fiber::resume() {
    if (finished_) return;
    Fiber* previous = tlCurrent;
    tlCurrent = this;
    if (!started_) {
        started_ = true;
        tlStarting = this;
    }
    beforeSwitch(&impl_->callerFake, impl_->bottom(), kStackBytes);
    swapcontext(&impl_->caller, &impl_->self);
    afterSwitch(impl_->callerFake, nullptr, nullptr);
    tlCurrent = previous;
}

Fiber* Fiber::current() {
    return tlCurrent;
}

void Fiber::suspend() {
    Fiber* f = tlCurrent;
    if (!f) return;
    beforeSwitch(&f->impl_->fiberFake, f->impl_->callerBottom, f->impl_->callerSize);
    swapcontext(&f->impl_->self, &f->impl_->caller);
    afterSwitch(f->impl_->fiberFake, &f->impl_->callerBottom, &f->impl_->callerSize);
}

}  // namespace lumba::server::storage
