#pragma once
// Actions on a node's opacity (0..255), visibility and colour. Durations in
// seconds; each sets the exact end value on its last step.

#include <cstdint>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Types.h"

namespace eng {

/// From the opacity at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float seconds, uint8_t opacity);
    bool init(float seconds, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo() = default;

protected:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

/// To opacity 255; reverse: FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float seconds);
    bool init(float seconds) { return FadeTo::init(seconds, 255); }
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
    FadeIn() = default;
};

/// To opacity 0; reverse: FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float seconds);
    bool init(float seconds) { return FadeTo::init(seconds, 0); }
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
    FadeOut() = default;
};

/// Hides and shows the node `times` times over the duration (each blink is
/// hidden for the first half of its slice); the original visibility is
/// restored at the end or when stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float seconds, unsigned times);
    bool init(float seconds, unsigned times);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Blink() = default;

private:
    unsigned times_ = 1;
    bool originalVisible_ = true;
};

/// From the colour at the start to `color`.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float seconds, const Color3B& color);
    static TintTo* create(float seconds, uint8_t r, uint8_t g, uint8_t b);
    bool init(float seconds, const Color3B& color);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo() = default;

private:
    Color3B end_;
    Color3B start_;
};

/// Adds (dr, dg, db) to the colour at the start (each channel kept in 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float seconds, int16_t dr, int16_t dg, int16_t db);
    bool init(float seconds, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy() = default;

private:
    int16_t dr_ = 0, dg_ = 0, db_ = 0;
    Color3B start_;
};

}  // namespace eng
