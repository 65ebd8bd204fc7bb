#pragma once
// Frame animation: an Animation is a list of sprite frames shown for
// `delayPerUnit` seconds each, `loops` times; Animate runs it on a Sprite
// (on other nodes it does nothing).
//
// Frame k of n shows for progress t in [k/n, (k+1)/n) of each loop; the last
// step shows the last frame, or the sprite's frame from before the start
// when `restoreOriginalFrame` is set (also when stopped early).

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"

namespace eng {

class Sprite;
class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    bool init() { return true; }
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);
    ~Animation() override;

    void addSpriteFrame(SpriteFrame* frame);
    /// Loads the picture file as a whole-picture frame; false (logged) when missing.
    bool addSpriteFrameWithFile(const std::string& file);
    const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    /// Seconds for all frames of all loops.
    float getDuration() const;

    Animation* clone() const;

    Animation() = default;

private:
    std::vector<SpriteFrame*> frames_;  // retained
    float delayPerUnit_ = 0.1f;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;

    Animate* clone() const override;
    /// The frames in reverse order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Animation* getAnimation() const { return animation_; }
    /// Index of the frame shown last, or -1 before the first update.
    int getCurrentFrameIndex() const { return currentFrame_; }

    Animate() = default;

private:
    Animation* animation_ = nullptr;
    Sprite* sprite_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;  // retained while running
    int currentFrame_ = -1;
};

}  // namespace eng
