#pragma once
// Listeners: call-backs registered with the EventDispatcher.
//
// A listener is registered once (a second registration is refused); the
// dispatcher retains it until it is removed. A scene-graph listener belongs
// to a node (not retained: the node's destruction removes it) and hears
// events only while the node is running, visible (with all its ancestors)
// and part of the running scene; it is paused with its node.

#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/Event.h"
#include "engine/input/KeyCode.h"

namespace eng {

class Node;
class Touch;
class EventDispatcher;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return type_; }
    /// A disabled listener hears nothing (its claimed touches included).
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }
    /// The node for scene-graph priority, or null for a fixed-priority listener.
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t arrival_ = 0;
};

/// Touches one at a time. `onTouchBegan` returning true claims the touch: the
/// listener then receives its moved/ended/cancelled. With swallowing on, a
/// claimed touch is not offered to lower listeners.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    bool swallow_ = false;
};

/// Key presses and releases (every listener hears each, top first, until one
/// calls Event::stopPropagation).
class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace eng
