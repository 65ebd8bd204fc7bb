#pragma once
// Event: what a listener's call-back receives along with the touch or key.

#include "engine/input/KeyCode.h"

namespace eng {

class Node;

class Event {
public:
    enum class Type { Touch, Keyboard };
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    /// The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }
    /// No further listener receives this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

    // Set for touch events.
    TouchPhase getTouchPhase() const { return phase_; }
    void setTouchPhase(TouchPhase p) { phase_ = p; }
    // Set for keyboard events.
    KeyCode getKeyCode() const { return key_; }
    bool isKeyPressed() const { return pressed_; }
    void setKey(KeyCode key, bool pressed) {
        key_ = key;
        pressed_ = pressed;
    }

private:
    Type type_;
    Node* currentTarget_ = nullptr;
    bool stopped_ = false;
    TouchPhase phase_ = TouchPhase::Began;
    KeyCode key_ = KeyCode::None;
    bool pressed_ = false;
};

}  // namespace eng
