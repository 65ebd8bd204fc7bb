#pragma once
// Actions that take time, and the ones that combine other actions.
//
// ActionInterval: `step(dt)` accumulates elapsed seconds and calls
// `update(min(1, elapsed / duration))`; the step that reaches the duration
// calls update(1) and the action is done. A duration of 0 finishes on the
// first step. Composites drive their children with update(t) only, so time
// left over by a finished child carries into the next one: a sequence of two
// 0.5 s moves, stepped at 1/60 s, ends on the 60th step.

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

    bool initWithDuration(float seconds);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    /// Seconds since the start.
    double getElapsed() const { return elapsed_; }

protected:
    ActionInterval() = default;
    double elapsed_ = 0.0;
};

/// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    bool init(float seconds) { return initWithDuration(seconds); }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    DelayTime() = default;
};

namespace detail {
/// Collects `create(a, b, ..., nullptr)` arguments; the list ends at the first null.
template <typename... More>
std::vector<FiniteTimeAction*> collectActions(FiniteTimeAction* first, More... more) {
    static_assert(((std::is_convertible_v<More, FiniteTimeAction*>)&&...),
                  "arguments must be finite actions or nullptr");
    std::vector<FiniteTimeAction*> list{first, static_cast<FiniteTimeAction*>(more)...};
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) {
            list.resize(i);
            break;
        }
    }
    return list;
}
}  // namespace detail

/// Runs actions one after the other. Its duration is the sum of theirs.
class Sequence : public ActionInterval {
public:
    /// `Sequence::create(a, b, c, nullptr)`; null when the list is empty.
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return create(detail::collectActions(first, more...));
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Sequence() override;

    Sequence* clone() const override;
    /// The reversed children in reverse order; null if a child has no reverse.
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Sequence() = default;

private:
    FiniteTimeAction* actions_[2] = {nullptr, nullptr};
    float split_ = 0.f;
    int last_ = -1;
};

/// Runs actions at the same time. Its duration is the longest of theirs.
class Spawn : public ActionInterval {
public:
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return create(detail::collectActions(first, more...));
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool init(FiniteTimeAction* one, FiniteTimeAction* two);
    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Spawn() = default;

private:
    FiniteTimeAction* one_ = nullptr;
    FiniteTimeAction* two_ = nullptr;
};

/// Runs an action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }
    Repeat() = default;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned completed_ = 0;  // runs of the inner action finished
    bool innerRunning_ = false;
};

/// Runs an action again and again; never done (stop it or its node).
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ActionInterval* getInnerAction() const { return inner_; }
    RepeatForever() = default;

private:
    ActionInterval* inner_ = nullptr;
};

/// Runs an action at a different speed (2 = twice as fast).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool init(ActionInterval* action, float speed);
    ~Speed() override;

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float s) { speed_ = s; }
    Speed() = default;

private:
    ActionInterval* inner_ = nullptr;
    float speed_ = 1.f;
};

}  // namespace eng
