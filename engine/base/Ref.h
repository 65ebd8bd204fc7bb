#pragma once
// Reference counting with an autorelease pool.
//
// Contract:
//  - A new Ref has a count of 1, owned by whoever called `new`.
//  - `autorelease()` hands that one reference to the pool, which releases it
//    when it is drained at the end of the frame. `create()` functions return
//    autoreleased objects: keep one alive past the frame by `retain()`ing it
//    (adding it to a node retains it).
//  - `release()` deletes the object when the count reaches 0.
// Only the main thread touches reference counts.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    /// Gives the caller's reference to the current autorelease pool; returns this.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    uint32_t refCount_ = 1;
};

/// The pool drained by the director after every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    /// Releases every object added so far (objects autoreleased while draining
    /// are released in the same call).
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

/// Two-phase creation helper: `T* p = createWith<T>(args...)` news a T, calls
/// p->init(args...), and returns it autoreleased, or null when init fails.
template <typename T, typename... Args>
T* createWith(Args&&... args) {
    T* p = new T();
    if (p->init(static_cast<Args&&>(args)...)) {
        p->autorelease();
        return p;
    }
    delete p;
    return nullptr;
}

/// Owning smart pointer for Ref objects (retains on copy/assign, releases on destruction).
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT(implicit)
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

private:
    T* p_ = nullptr;
};

}  // namespace eng
