/*
 * The base class holds the inner action and forwards start, stop and progress to it, while a
 * subclass supplies the curve and the means to copy or reverse itself. An object is usable once
 * init() has returned true; until then inner_ is null, and starting, stopping or updating would
 * dereference it.
 */
#pragma once
// Easing: runs an inner action with its progress reshaped (t -> f(t), with
// f(0) = 0 and f(1) = 1, so end states stay exact).

#include "engine/actions/ActionInterval.h"

namespace eng {

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    // The wrapper keeps its own reference; a caller that wants to hold the pointer longer must
    // retain it.
    ActionInterval* getInnerAction() const { return inner_; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    /// The easing curve.
    virtual float ease(float t) const = 0;

protected:
    ActionEase() = default;
    // Retained by initWithAction() and released by the destructor, so initialise an object once.
    ActionInterval* inner_ = nullptr;
};

/// t^rate: starts slow.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    EaseIn() = default;

private:
    // The exponent: 1 is linear, and values between 0 and 1 start fast instead.
    float rate_ = 2.f;
};

/// t^(1/rate): ends slow.
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    EaseOut() = default;

private:
    // Its reciprocal is the exponent: a rate of 4 turns t = 0.0625 into 0.5.
    float rate_ = 2.f;
};

/// EaseIn for the first half, EaseOut for the second.
class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    EaseInOut() = default;

private:
    float rate_ = 2.f;
};

// 1 - cos(t * pi / 2): starts slow.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    EaseSineIn() = default;
};

// sin(t * pi / 2): ends slow.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    EaseSineOut() = default;
};

// (1 - cos(pi * t)) / 2: slow at both ends and symmetric, so reverse() keeps the curve.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;
    float ease(float t) const override;
    EaseSineInOut() = default;
};

}  // namespace eng
