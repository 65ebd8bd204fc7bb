#pragma once
// EventDispatcher: delivers touches and keys to listeners. The backends call
// the dispatch* entry points with design-resolution points (y up).
//
// Order: fixed-priority listeners with priority < 0 (lower first), then
// scene-graph listeners by drawing order (the node drawn last, i.e. topmost,
// first), then fixed-priority listeners with priority >= 0. Ties: order of
// adding.
//
// Touches: a began goes down that order; a listener whose onTouchBegan returns
// true claims the touch, and a claiming listener that swallows stops the began
// there. Moved/ended/cancelled go only to the claimants (in claiming order).
// Keys go to every keyboard listener in the same order until one stops the
// event.
//
// Skipped: disabled and paused listeners; scene-graph listeners whose node is
// not running, is invisible (itself or an ancestor), or is not in the running
// scene (so nothing hears input during a scene transition).
// Adding or removing listeners during a dispatch is safe: the dispatch walks
// a snapshot; removed listeners are never called again, added ones hear the
// next event.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/input/KeyCode.h"

namespace eng {

class EventListener;
class Node;
class Touch;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// Retains `listener`; its priority follows `node`'s drawing order.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// Retains `listener`; see the order above.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    /// Removes the listeners of `target` (and of its descendants when `recursive`).
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const { return listeners_.size(); }

    // --- entry points for the backends -------------------------------------------------
    void dispatchTouchBegan(int id, const Vec2& designPoint);
    void dispatchTouchMoved(int id, const Vec2& designPoint);
    void dispatchTouchEnded(int id, const Vec2& designPoint);
    void dispatchTouchCancelled(int id, const Vec2& designPoint);
    void dispatchKey(KeyCode key, bool pressed);

    /// Hears every touch dispatched from outside the touch listeners (the
    /// platform's pointer, keys turned into touches, a bot's fingers), before
    /// it is delivered; touches a touch listener dispatches in turn are its
    /// consequences and are not heard. For recording input that a later
    /// dispatch of the same calls reproduces. Null stops it.
    enum class TouchPhase : uint8_t { Began, Moved, Ended, Cancelled };
    using TouchObserver = std::function<void(int id, TouchPhase phase, const Vec2& designPoint)>;
    void setTouchObserver(TouchObserver observer) { touchObserver_ = std::move(observer); }
    /// Whether `listener` would hear an event now (registered, enabled, not
    /// paused; a scene-graph listener's node running, visible and in the running scene).
    bool canHear(const EventListener* listener) const;
    /// Touches currently down.
    size_t getActiveTouchCount() const { return touches_.size(); }

private:
    struct ActiveTouch {
        Touch* touch = nullptr;                 // retained
        std::vector<EventListener*> claimants;  // retained
    };

    std::vector<EventListener*> listeners_;  // retained, order of adding
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode_;  // lookup only
    std::map<int, ActiveTouch> touches_;
    uint64_t arrival_ = 0;
    int dispatching_ = 0;
    int touchDepth_ = 0;  ///< touch dispatches in progress
    TouchObserver touchObserver_;
    /// Tells the observer about an outermost touch; the guard counts the depth.
    struct TouchScope {
        EventDispatcher& d;
        TouchScope(EventDispatcher& d, int id, TouchPhase phase, const Vec2& point);
        ~TouchScope() { --d.touchDepth_; }
    };
    bool hasRemoved_ = false;

    bool add(EventListener* listener);
    void detach(EventListener* listener);
    void purgeRemoved();
    /// Registered listeners of `type`, in delivery order, retained (release with releaseAll).
    std::vector<EventListener*> ordered(int type) const;
    void endTouch(int id, const Vec2& point, bool cancelled);
    void forEachTarget(Node* target, bool recursive, void (*fn)(EventListener*));
};

}  // namespace eng
