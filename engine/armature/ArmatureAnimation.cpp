/*
 * Moves a playhead through the current movement, fires the events it passes and poses the bones
 * from keyframes. play() selects the movement and shows tick 0; update() then announces the start
 * on its first step and advances on later ones, calling fireEvents() for each stretch covered and
 * applyPose() at the end. Callbacks may re-enter play() or stop(), which bump generation_;
 * update() and fireEvents() compare it after a callback and give up the step if it changed.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <cmath>

#include "engine/armature/Armature.h"
#include "engine/base/Log.h"

namespace eng {

namespace {
// Bounds the wraps handled in one update(); update() folds what is left of the playhead with fmod.
constexpr int kMaxPassesPerStep = 1000;  // a huge speed scale cannot spin forever
}

bool ArmatureAnimation::hasMovement(const std::string& name) const {
    const ArmatureData* d = owner_->getArmatureData();
    return d && d->findMovement(name);
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
    (void)durationTo;  // no blending: the new pose replaces the old one at once
    const ArmatureData* d = owner_->getArmatureData();
    const MovementData* m = d ? d->findMovement(name) : nullptr;
    // An unknown name leaves the current movement playing untouched.
    if (!m) {
        logWarning("Armature \"%s\": no animation \"%s\"", owner_->getArmatureName().c_str(),
                   name.c_str());
        return;
    }
    movement_ = m;
    movementId_ = name;
    head_ = 0.f;
    // A zero-length movement never loops: subtracting its duration would not bring the playhead
    // down, and fmod would divide by zero.
    loop_ = (loop < 0 ? m->loop : loop > 0) && m->duration > 0;
    paused_ = false;
    complete_ = false;
    startPending_ = true;
    passStart_ = true;
    ++generation_;
    applyPose();
}

// The bones keep the pose last applied; only the playback state is cleared.
void ArmatureAnimation::stop() {
    movement_ = nullptr;
    movementId_.clear();
    head_ = 0.f;
    paused_ = false;
    complete_ = false;
    startPending_ = false;
    ++generation_;
}

void ArmatureAnimation::pause() {
    paused_ = true;
}
void ArmatureAnimation::resume() {
    paused_ = false;
}

// Fires the events between from and to in order, each bound inclusive or not as asked, so that
// adjoining stretches neither repeat nor miss an event on their shared tick.
void ArmatureAnimation::fireEvents(float from, bool fromInclusive, float to, bool toInclusive) {
    if (!frameCallback_ || !movement_) return;
    const unsigned gen = generation_;
    const MovementData* m = movement_;
    for (size_t i = 0; i < m->events.size(); ++i) {
        const auto t = static_cast<float>(m->events[i].frame);
        if (!(fromInclusive ? t >= from : t > from)) continue;
        // Events are sorted by frame, so the first one past the range ends the search.
        if (!(toInclusive ? t <= to : t < to)) break;
        // Copy: the callback may replace the movement (and with it the event list).
        const std::string name = m->events[i].name;
        const int origin = m->events[i].frame;
        frameCallback_(owner_->getBones().empty() ? nullptr : owner_->getBones().front(), name,
                       origin, static_cast<int>(std::floor(head_)));
        if (gen != generation_) return;
    }
}

void ArmatureAnimation::update(float dt) {
    if (!movement_ || paused_ || complete_) return;
    const unsigned gen = generation_;
    if (startPending_) {
        // The first step after play shows tick 0 (its events fire now); later
        // steps advance, so the step that shows tick t is the one firing t's events.
        startPending_ = false;
        passStart_ = false;
        if (movementCallback_) movementCallback_(owner_, MovementEventType::START, movementId_);
        if (gen != generation_ || !movement_) return;
        fireEvents(0.f, true, 0.f, true);
        if (gen != generation_) return;
        applyPose();
        return;
    }
    const float ticks = dt * owner_->getArmatureData()->frameRate * speedScale_;
    // Playback never runs backwards: a step with a negative or non-finite advance is dropped
    // whole.
    if (ticks < 0.f || !std::isfinite(ticks)) return;
    const auto duration = static_cast<float>(movement_->duration);
    float prev = head_;
    head_ += ticks;
    bool inclusive = passStart_;
    passStart_ = false;
    for (int pass = 0; pass < kMaxPassesPerStep; ++pass) {
        if (head_ < duration) {
            fireEvents(prev, inclusive, head_, true);
            break;
        }
        if (loop_) {
            // The end tick is excluded because it is tick 0 of the next pass. With duration 30,
            // going from 29 by 2 ticks gives 31: this fires events after 29 and before 30, then
            // the next turn fires 0 to 1 inclusive.
            fireEvents(prev, inclusive, duration, false);
            if (gen != generation_) return;
            head_ -= duration;
            prev = 0.f;
            inclusive = true;
            // Copied because the callback receives a reference, and play() or stop() inside it
            // would change movementId_.
            const std::string id = movementId_;
            if (movementCallback_) movementCallback_(owner_, MovementEventType::LOOP_COMPLETE, id);
            if (gen != generation_) return;
            continue;
        }
        head_ = duration;
        fireEvents(prev, inclusive, 1e30f, true);  // events at or past the end fire now
        if (gen != generation_) return;
        // The flag and the final pose are set before the callback, so it sees the finished state
        // and may start another movement.
        complete_ = true;
        applyPose();
        const std::string id = movementId_;
        if (movementCallback_) movementCallback_(owner_, MovementEventType::COMPLETE, id);
        return;
    }
    if (gen != generation_) return;
    // Needed only after the pass limit: with duration 10, a playhead left at 25 becomes 5, and the
    // skipped passes fire nothing.
    if (loop_ && head_ >= duration) head_ = std::fmod(head_, duration);
    applyPose();
}

// Poses every bone for head_, then refreshes the transforms once all local poses are set, since
// children depend on their parents.
void ArmatureAnimation::applyPose() {
    if (!movement_) return;
    const std::vector<Bone*>& bones = owner_->getBones();
    for (size_t i = 0; i < bones.size() && i < movement_->boneFrames.size(); ++i) {
        const std::vector<KeyFrame>& frames = movement_->boneFrames[i];
        Bone* bone = bones[i];
        if (frames.empty()) {
            bone->applyPose(0.f, 0.f, 0.f, 1.f, 1.f, 255.f, 0);
            continue;
        }
        // Finds the last key at or before the playhead; among keys on the same frame the later one
        // wins.
        size_t k = 0;
        while (k + 1 < frames.size() && static_cast<float>(frames[k + 1].frame) <= head_) ++k;
        const KeyFrame& a = frames[k];
        // Hold this key when it is the last, does not tween, or still lies ahead of the playhead.
        if (k + 1 >= frames.size() || !a.tween || static_cast<float>(a.frame) > head_) {
            bone->applyPose(a.x, a.y, a.rotation, a.scaleX, a.scaleY, a.opacity, a.display);
            continue;
        }
        const KeyFrame& b = frames[k + 1];
        const float span = static_cast<float>(b.frame - a.frame);
        // Keys at ticks 10 and 20 with the playhead at 15 give f = 0.5, so x from 0 to 8 yields 4.
        const float f = span > 0.f ? (head_ - static_cast<float>(a.frame)) / span : 0.f;
        auto lerp = [f](float x, float y) { return x + (y - x) * f; };
        // Rotation blends as a plain number, so 350 to 10 turns back through 180. The display does
        // not blend; it switches when the next key is reached.
        bone->applyPose(lerp(a.x, b.x), lerp(a.y, b.y), lerp(a.rotation, b.rotation),
                        lerp(a.scaleX, b.scaleX), lerp(a.scaleY, b.scaleY),
                        lerp(a.opacity, b.opacity), a.display);
    }
    owner_->updateBoneTransforms();
}

}  // namespace eng
