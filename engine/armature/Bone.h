#pragma once
// Bone: one bone of an Armature: its setup pose, its current (animated) pose
// and its display (a sprite frame, or none).
//
// Transforms: `getLocalTransform` maps the bone's space to its parent bone's
// (the armature's origin space for a root bone); `getArmatureTransform` maps
// it to the armature's origin space, whose origin is the armature's anchor
// point. y up, rotations clockwise.

#include <string>
#include <vector>

#include "engine/armature/ArmatureData.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Sprite;

class Bone : public Ref {
public:
    const std::string& getName() const { return data_->name; }
    Bone* getParentBone() const { return parent_; }
    const BoneData& getBoneData() const { return *data_; }
    int getZOrder() const { return data_->z; }

    // Current pose (setup pose combined with the animation's keyframes).
    float getX() const { return x_; }
    float getY() const { return y_; }
    float getRotation() const { return rotation_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    /// 0..255.
    float getOpacity() const { return opacity_; }
    /// Index into the bone's displays; -1 = hidden.
    int getDisplayIndex() const { return display_; }
    /// Sprite shown for the current display (null when hidden or missing).
    Sprite* getDisplaySprite() const;

    const AffineTransform& getLocalTransform() const { return local_; }
    const AffineTransform& getArmatureTransform() const { return world_; }

    ~Bone() override;

private:
    friend class Armature;
    friend class ArmatureAnimation;
    Bone() = default;
    bool init(const BoneData* data, Bone* parent);
    /// Sets the pose from a keyframe offset (or the setup pose for null).
    void applyPose(float dx, float dy, float drot, float sx, float sy, float opacity, int display);
    void updateTransforms();

    const BoneData* data_ = nullptr;
    Bone* parent_ = nullptr;         // owned by the same armature
    std::vector<Sprite*> displays_;  // retained; null where the frame is missing
    float x_ = 0.f, y_ = 0.f, rotation_ = 0.f, scaleX_ = 1.f, scaleY_ = 1.f, opacity_ = 255.f;
    int display_ = 0;
    AffineTransform local_, world_;
};

}  // namespace eng
