/*
 * Animates a node's opacity, visibility and colour from values captured when the action starts.
 * Each update computes its result afresh from that start value and the progress, so rounding
 * doesn't build up from step to step. Fades and tints share one byte interpolation that hits the
 * end value exactly. startWithTarget() reads from the node at once and needs a real target, while
 * update() does nothing once the target is gone.
 */
#include "engine/actions/ActionLook.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {
namespace {
// Takes ints because TintBy may aim outside a byte, and clamps the result, not the goal: from 200
// to 300, t = 0.5 gives 250, and the channel stays at 255 from about t = 0.55 on.
uint8_t lerpByte(int a, int b, float t) {
    if (t >= 1.f) return static_cast<uint8_t>(std::clamp(b, 0, 255));
    float v = static_cast<float>(a) + static_cast<float>(b - a) * t;
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}
}  // namespace

// --- fades ---------------------------------------------------------------------------

FadeTo* FadeTo::create(float seconds, uint8_t opacity) {
    return createWith<FadeTo>(seconds, opacity);
}
bool FadeTo::init(float seconds, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(seconds);
}
FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fades begin at the current opacity, so a FadeIn on a half-visible node doesn't first drop to
    // 0.
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float seconds) {
    return createWith<FadeIn>(seconds);
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float seconds) {
    return createWith<FadeOut>(seconds);
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}
FadeTo* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// --- Blink ---------------------------------------------------------------------------

Blink* Blink::create(float seconds, unsigned times) {
    return createWith<Blink>(seconds, times);
}
bool Blink::init(float seconds, unsigned times) {
    // At least one blink, since update() divides by this count.
    times_ = std::max(1u, times);
    return initWithDuration(seconds);
}
Blink* Blink::clone() const {
    return create(duration_, times_);
}
Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::stop() {
    // Must come before the base stop(), while target_ is still set; otherwise a blink cut short
    // could leave the node hidden.
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setVisible(originalVisible_);
        return;
    }
    // With 2 blinks a slice is 0.5: t = 0.1 is hidden, t = 0.3 is visible, and t = 0.6 is 0.1 into
    // the second slice and hidden again.
    float slice = 1.f / static_cast<float>(times_);
    float within = std::fmod(t, slice);
    target_->setVisible(within >= slice * 0.5f);
}

// --- tints ---------------------------------------------------------------------------

TintTo* TintTo::create(float seconds, const Color3B& color) {
    return createWith<TintTo>(seconds, color);
}
TintTo* TintTo::create(float seconds, uint8_t r, uint8_t g, uint8_t b) {
    return create(seconds, Color3B{r, g, b});
}
bool TintTo::init(float seconds, const Color3B& color) {
    end_ = color;
    return initWithDuration(seconds);
}
TintTo* TintTo::clone() const {
    return create(duration_, end_);
}
// The start colour is read on each start, so a repeated TintTo begins its second run at the end
// colour and shows no change.
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                       lerpByte(start_.b, end_.b, t)});
}

TintBy* TintBy::create(float seconds, int16_t dr, int16_t dg, int16_t db) {
    return createWith<TintBy>(seconds, dr, dg, db);
}
bool TintBy::init(float seconds, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return initWithDuration(seconds);
}
TintBy* TintBy::clone() const {
    return create(duration_, dr_, dg_, db_);
}
// Negates the offsets, not the resulting colours. Since channels saturate, 200 plus 100 ends at
// 255, and the reverse then leads to 155.
TintBy* TintBy::reverse() const {
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                  static_cast<int16_t>(-db_));
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintBy::update(float t) {
    if (!target_) return;
    // The sums are ints and may leave 0..255; lerpByte() brings each channel back into range.
    target_->setColor({lerpByte(start_.r, start_.r + dr_, t), lerpByte(start_.g, start_.g + dg_, t),
                       lerpByte(start_.b, start_.b + db_, t)});
}

}  // namespace eng
