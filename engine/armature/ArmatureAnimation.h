#pragma once
// ArmatureAnimation: plays an armature's named movements.
//
// Time: the armature's node advances it every frame by dt seconds (the
// director's 1/60 s step); the playhead moves dt * frameRate * speedScale ticks.
// A pass lasts `duration` ticks; a looping movement wraps back to tick 0.
//
// play(name, durationTo, loop):
//   - durationTo: blend ticks into the new movement; -1 = the default. Blending
//     is not done: the new movement's pose replaces the old one at once.
//   - loop: -1 = the movement's own flag, 0 = play once, > 0 = loop.
//   Playing starts at tick 0; unknown names are logged and ignored.
//
// Events (all on the main thread, from inside the armature's frame step):
//   - the first step after play shows tick 0 without advancing; each later
//     step advances. A frame event at tick t fires in the step whose playhead
//     moves from before t to t or past it (tick-0 events: in the first step and
//     at each wrap), once per pass, with originFrameIndex = t and
//     currentFrameIndex = the playhead's whole tick. At 60 ticks/s and 1/60 s
//     steps, an event at tick t fires t + 1 steps after play, then every
//     `duration` steps while looping. Events at or past `duration` fire at
//     completion (not looping).
//   - movement events: START in the first step after play, LOOP_COMPLETE at each
//     wrap, COMPLETE when a non-looping movement reaches its end (it then holds
//     its last pose and isComplete() becomes true).
// Callbacks may call play/stop on the same armature: the step stops handling
// the old movement at once.

#include <functional>
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Armature;
class Bone;
struct MovementData;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation : public Ref {
public:
    using FrameEventCallback = std::function<void(Bone* bone, const std::string& eventName,
                                                  int originFrameIndex, int currentFrameIndex)>;
    using MovementEventCallback = std::function<void(Armature* armature, MovementEventType type,
                                                     const std::string& movementID)>;

    void play(const std::string& name, int durationTo = -1, int loop = -1);
    void stop();
    void pause();
    void resume();
    void setSpeedScale(float scale) { speedScale_ = scale; }
    float getSpeedScale() const { return speedScale_; }

    const std::string& getCurrentMovementID() const { return movementId_; }
    /// Playing and not paused (a paused movement is still the current one).
    bool isPlaying() const { return movement_ && !paused_ && !complete_; }
    bool isPaused() const { return paused_; }
    /// A non-looping movement reached its end.
    bool isComplete() const { return complete_; }
    bool isLooping() const { return loop_; }
    /// Playhead in ticks within the current pass.
    float getCurrentTick() const { return head_; }
    bool hasMovement(const std::string& name) const;

    void setFrameEventCallFunc(FrameEventCallback cb) { frameCallback_ = std::move(cb); }
    void setMovementEventCallFunc(MovementEventCallback cb) { movementCallback_ = std::move(cb); }

    /// Advances by dt seconds (called by the armature every frame).
    void update(float dt);

private:
    friend class Armature;
    explicit ArmatureAnimation(Armature* owner) : owner_(owner) {}
    void fireEvents(float from, bool fromInclusive, float to, bool toInclusive);
    void applyPose();

    Armature* owner_;  // owns this
    const MovementData* movement_ = nullptr;
    std::string movementId_;
    float head_ = 0.f;
    bool loop_ = false;
    bool paused_ = false;
    bool complete_ = false;
    bool startPending_ = false;
    bool passStart_ = false;
    unsigned generation_ = 0;  // bumped by play/stop, so a callback's change ends the step
    float speedScale_ = 1.f;
    FrameEventCallback frameCallback_;
    MovementEventCallback movementCallback_;
};

}  // namespace eng
