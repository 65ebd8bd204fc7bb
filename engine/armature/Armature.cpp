/*
 * Builds a skeleton from data looked up by name and draws its bones' sprites. init() creates the
 * bones in data order, sorts a second list by z, computes the first transforms and then starts a
 * per-frame timer that drives ArmatureAnimation::update(). The animation writes poses into the
 * bones and calls updateBoneTransforms(); draw() then only reads the resulting transforms,
 * opacities and sprites. bones_ and drawOrder_ point to the same bones, but only bones_ holds the
 * references.
 */
#include "engine/armature/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace eng {

// getArmatureName() returns a reference, so without data_ it needs a string that outlives the
// call.
const std::string Armature::empty_;

Armature* Armature::create(const std::string& name) {
    auto* a = new Armature();
    if (a->init(name)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

Armature* Armature::create(const std::string& name, Bone* parentBone) {
    auto* a = new Armature();
    if (a->init(name, parentBone)) {
        a->autorelease();
        return a;
    }
    delete a;
    return nullptr;
}

bool Armature::init(const std::string& name, Bone* parentBone) {
    // Set before init(name), which is virtual, so an override can already read the parent bone.
    parentBone_ = parentBone;
    return init(name);
}

Armature::~Armature() {
    for (Bone* b : bones_) b->release();
    // Null when init() failed before reaching the animation.
    if (animation_) animation_->release();
}

bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    data_ = ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data_) {
        logWarning("Armature: no data for armature \"%s\" (its file is not loaded)", name.c_str());
        return false;
    }
    setName(name);
    for (const BoneData& bd : data_->bones) {
        // A parent's index is below its child's, so the parent is already in bones_ here.
        Bone* parent = bd.parent >= 0 ? bones_[static_cast<size_t>(bd.parent)] : nullptr;
        auto* bone = new Bone();
        bone->init(&bd, parent);
        bones_.push_back(bone);
    }
    drawOrder_ = bones_;
    // Sorted once, here. Being stable, z values 1, 0, 1 draw as bones 1, 0, 2.
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [](const Bone* a, const Bone* b) { return a->getZOrder() < b->getZOrder(); });
    // Must precede the bounding box below, which reads each bone's armature transform.
    updateBoneTransforms();

    if (data_->hasSize) {
        setContentSize(data_->size);
        setAnchorPoint(data_->anchor);
    } else {
        // Bounding box of the setup pose's displays.
        bool any = false;
        Rect box;
        for (Bone* b : bones_) {
            Sprite* s = b->getDisplaySprite();
            if (!s) continue;
            const Size cs = s->getContentSize();
            const AffineTransform t = b->getArmatureTransform().concat(
                AffineTransform{1, 0, 0, 1, -cs.width / 2, -cs.height / 2});
            const Rect r = t.applyRect(Rect(0, 0, cs.width, cs.height));
            box = any ? box.unionWithRect(r) : r;
            any = true;
        }
        setContentSize(box.size);
        setAnchorPoint({0.5f, 0.5f});
    }

    animation_ = new ArmatureAnimation(this);
    schedule([this](float dt) { animation_->update(dt); }, 0.f, "armature.animation");
    return true;
}

Bone* Armature::getBone(const std::string& name) const {
    for (Bone* b : bones_)
        if (b->getName() == name) return b;
    return nullptr;
}

void Armature::updateBoneTransforms() {
    for (Bone* b : bones_) b->updateTransforms();  // parents come first
}

void Armature::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                    const Color3B& color) {
    // Node space (origin bottom-left) -> bone origin space (origin at the anchor).
    const Vec2 anchor = getAnchorPointInPoints();
    const AffineTransform toOrigin =
        transform.concat(AffineTransform{1, 0, 0, 1, anchor.x, anchor.y});
    for (Bone* b : drawOrder_) {
        Sprite* s = b->getDisplaySprite();
        if (!s || b->getOpacity() <= 0.f) continue;
        const Size cs = s->getContentSize();
        // The rightmost step applies first: centre the sprite on its bone, then the bone's
        // transform, the anchor offset and the node's transform.
        const AffineTransform t =
            toOrigin.concat(b->getArmatureTransform())
                .concat(AffineTransform{1, 0, 0, 1, -cs.width / 2, -cs.height / 2});
        // Node opacity 128 with bone opacity 127.5 gives 64. The bone's value must stay within 0
        // to 255 for the cast to hold.
        const auto o = static_cast<uint8_t>(
            std::lround(static_cast<float>(opacity) * b->getOpacity() / 255.f));
        s->draw(renderer, t, o, color);
    }
}

}  // namespace eng
