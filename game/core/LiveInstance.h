#pragma once
// The class-wide pointer to the live instance of a screen or scene, written
// once for all of them.
//
//   class MainLayer : public eng::Layer, public LiveInstance<MainLayer> { ... };
//   ...
//   if (MainLayer* menu = MainLayer::MyThis) menu->...;
//
// An instance registers itself when it is constructed and unregisters itself
// when it is destroyed, if it is still the registered one. `X::MyThis` reads
// like an `X*`: the instance of X constructed last, or null once that one has
// been destroyed. It never points at a destroyed object, so nothing reads a
// screen that a scene change has freed. It cannot be assigned.
//
// Derive from LiveInstance<X> after the engine base: the registration then
// ends before the engine base destroys the children, so a child's destructor
// sees MyThis already null. The `X*` is formed only when MyThis is read, never
// while X is being constructed or destroyed. Main thread only.

template <typename T>
class LiveInstance {
public:
    /// Reads like a `T*`; holds nothing itself.
    class Pointer {
    public:
        T* get() const { return live ? static_cast<T*>(live) : nullptr; }
        operator T*() const { return get(); }
        T* operator->() const { return get(); }
    };

    /// The live instance of T, or null.
    static constexpr Pointer MyThis{};

    LiveInstance(const LiveInstance&) = delete;
    LiveInstance& operator=(const LiveInstance&) = delete;

protected:
    LiveInstance() { live = this; }
    ~LiveInstance() {
        if (live == this) live = nullptr;
    }
    /// Whether this object is the one MyThis reads (usable in X's destructor,
    /// where no X* should be formed).
    bool isLive() const { return live == this; }

private:
    static inline LiveInstance* live = nullptr;
};
