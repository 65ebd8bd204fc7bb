/*
 * Keeps lists of retained sprite frames with their timing and plays them on a sprite by turning
 * progress into a frame index. An Animate holds on to the Animation it is given without copying
 * it, so frames added later show up in its updates, while its duration stays as computed in init.
 * startWithTarget has to run before update, which does nothing without a sprite. With restoring
 * on, the sprite's earlier frame is retained from the start until stop.
 */
#include "engine/actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Sprite.h"

namespace eng {

// --- Animation -------------------------------------------------------------------------

Animation* Animation::create() {
    return createWith<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    return createWith<Animation>(frames, delayPerUnit, loops);
}

// Null frames are skipped by addSpriteFrame and so take up no time; a negative delay becomes 0.
bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    for (SpriteFrame* f : frames) addSpriteFrame(f);
    delayPerUnit_ = std::max(0.f, delayPerUnit);
    loops_ = loops;
    return true;
}

Animation::~Animation() {
    for (SpriteFrame* f : frames_) f->release();
}

// Takes one reference per entry, matched by one release in the destructor, so the same frame may
// be listed several times.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    SpriteFrame* f = SpriteFrame::create(file);
    if (!f) {
        logWarning("Animation: no picture '%s'", file.c_str());
        return false;
    }
    addSpriteFrame(f);
    return true;
}

// Four frames at 0.1 s with 2 loops last 0.8 s; zero loops or no frames give 0.
float Animation::getDuration() const {
    return delayPerUnit_ * static_cast<float>(frames_.size()) * static_cast<float>(loops_);
}

// The copy has its own list but shares the frames. The restore flag is not a creation parameter
// and is carried over separately.
Animation* Animation::clone() const {
    Animation* a = createWithSpriteFrames(frames_, delayPerUnit_, loops_);
    if (a) a->restoreOriginalFrame_ = restoreOriginalFrame_;
    return a;
}

// --- Animate ---------------------------------------------------------------------------

Animate* Animate::create(Animation* animation) {
    return createWith<Animate>(animation);
}

// The duration is read once here; changing the animation's delay or loops later does not alter
// this action's length.
bool Animate::init(Animation* animation) {
    if (!animation) return false;
    animation_ = animation;
    animation_->retain();
    return initWithDuration(animation->getDuration());
}

Animate::~Animate() {
    if (originalFrame_) originalFrame_->release();
    if (animation_) animation_->release();
}

Animate* Animate::clone() const {
    return create(animation_->clone());
}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames(animation_->getFrames().rbegin(),
                                     animation_->getFrames().rend());
    Animation* a = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit(),
                                                     animation_->getLoops());
    if (!a) return nullptr;
    a->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(a);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Null for a node that is not a Sprite, which makes update and stop leave it alone.
    sprite_ = dynamic_cast<Sprite*>(target);
    // Matches no index, so the first update sets a frame even if it is frame 0.
    currentFrame_ = -1;
    if (originalFrame_) originalFrame_->release();
    originalFrame_ = nullptr;
    if (sprite_ && animation_->getRestoreOriginalFrame()) {
        originalFrame_ = sprite_->getSpriteFrame();
        if (originalFrame_) originalFrame_->retain();
    }
}

// Puts the old frame back before dropping our reference to it. Clearing both pointers makes a
// second stop harmless to the sprite and the reference count.
void Animate::stop() {
    if (sprite_ && originalFrame_ && animation_->getRestoreOriginalFrame())
        sprite_->setSpriteFrame(originalFrame_);
    if (originalFrame_) originalFrame_->release();
    originalFrame_ = nullptr;
    sprite_ = nullptr;
    ActionInterval::stop();
}

// With 4 frames and 2 loops, t = 0.7 is 1.4 loops: 0.4 into the second one, times 4 is 1.6, so
// frame 1 shows.
void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    const int n = static_cast<int>(frames.size());
    int index = n - 1;
    if (t < 1.f) {
        // Zero loops count as one here, or the position within the loop would stay 0 and hold the
        // first frame.
        const double loops = std::max(1u, animation_->getLoops());
        double within = std::fmod(static_cast<double>(t) * loops, 1.0);
        // The tolerance keeps a frame boundary reached exactly from rounding down.
        index = std::clamp(static_cast<int>(std::floor(within * n + 1e-4)), 0, n - 1);
    }
    if (t >= 1.f && animation_->getRestoreOriginalFrame() && originalFrame_) {
        sprite_->setSpriteFrame(originalFrame_);
        // The frame now shown is not tracked by index, so a later update below 1 sets its frame
        // again.
        currentFrame_ = -1;
        return;
    }
    if (index != currentFrame_) {
        sprite_->setSpriteFrame(frames[static_cast<size_t>(index)]);
        currentFrame_ = index;
    }
}

}  // namespace eng
