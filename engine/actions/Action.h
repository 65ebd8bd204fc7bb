#pragma once
// Action: something a node does over time (move, fade, a call-back...).
//
// Life: an action is created with `create()` (autoreleased), handed to
// `Node::runAction`, which retains it through the ActionManager. The manager
// calls `startWithTarget` once, then `step(dt)` every frame until `isDone()`,
// then `stop()`. An action runs on one target at a time; `clone()` makes a
// fresh, unstarted copy to run elsewhere.
//
// Time: `step(dt)` takes seconds. Finite actions map their elapsed time to a
// progress t in [0, 1] and call `update(t)`; `update(1)` sets the exact end
// state. Composite actions (sequence, spawn, repeat, easing) drive their
// children through `update(t)` only.

#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    ~Action() override;

    /// A fresh, unstarted copy (autoreleased).
    virtual Action* clone() const = 0;
    /// The action that undoes this one (autoreleased, unstarted), or null if none.
    virtual Action* reverse() const { return nullptr; }

    /// Binds the action to `target` and captures its start state.
    virtual void startWithTarget(Node* target);
    /// Called once when the action ends or is removed; the target stays valid during it.
    virtual void stop();
    /// Advances by dt seconds.
    virtual void step(float dt) = 0;
    /// Applies progress t (0 = start, 1 = end).
    virtual void update(float t) {}
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    /// The node the action was started on (kept after stop()).
    Node* getOriginalTarget() const { return originalTarget_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

/// An action with a known duration in seconds (0 for instants).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override { return nullptr; }

protected:
    FiniteTimeAction() = default;
    float duration_ = 0.f;
};

/// Tolerance (seconds) when comparing accumulated frame time with a duration,
/// so a 1 s action stepped 60 times at 1/60 s ends on the 60th step.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace eng
