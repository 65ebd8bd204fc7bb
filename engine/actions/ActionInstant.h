#pragma once
// Instant actions: done on their first step (or when a sequence reaches them).
// Each runs at most once per start.

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace eng {

class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    /// Instants without an opposite reverse to a copy of themselves.
    ActionInstant* reverse() const override { return clone(); }

    void startWithTarget(Node* target) override;
    void step(float dt) override { update(1.f); }
    void update(float t) final;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() = default;
    /// Does the action's work; target_ is set.
    virtual void execute() = 0;

private:
    bool done_ = false;
};

/// Calls a function.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    bool init(std::function<void()> fn);
    CallFunc* clone() const override;
    CallFunc() = default;

protected:
    void execute() override;

private:
    std::function<void()> fn_;
};

/// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    bool init(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN() = default;

protected:
    void execute() override;

private:
    std::function<void(Node*)> fn_;
};

/// Makes the target visible.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    ActionInstant* reverse() const override;
    Show() = default;

protected:
    void execute() override;
};

/// Hides the target.
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    Hide() = default;

protected:
    void execute() override;
};

/// Removes the target from its parent (with cleanup); the node may be
/// destroyed by it, so it should be the last action of a sequence.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    RemoveSelf* clone() const override;
    RemoveSelf() = default;

protected:
    void execute() override;
};

/// Puts the target at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override;
    Place() = default;

protected:
    void execute() override;

private:
    Vec2 position_;
};

}  // namespace eng
