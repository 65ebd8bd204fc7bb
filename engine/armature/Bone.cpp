/*
 * Combines a bone's setup values with keyframe offsets, then turns the result into matrices and a
 * chosen sprite. init has to come first, since the pose is computed from data_. After a pose
 * change updateTransforms must run, parents before children, because it reads the parent's
 * finished world_.
 */
#include "engine/armature/Bone.h"

#include <cmath>
#include <numbers>

#include "engine/scene/Sprite.h"

namespace eng {

Bone::~Bone() {
    for (Sprite* s : displays_)
        if (s) s->release();
}

bool Bone::init(const BoneData* data, Bone* parent) {
    data_ = data;
    parent_ = parent;
    for (const std::string& frame : data->displays) {
        Sprite* s = Sprite::createWithSpriteFrameName(frame);  // logs a missing frame
        // A missing frame is stored as null so that later entries keep their display index.
        if (s) s->retain();
        displays_.push_back(s);
    }
    applyPose(0.f, 0.f, 0.f, 1.f, 1.f, 255.f, 0);
    return true;
}

Sprite* Bone::getDisplaySprite() const {
    if (display_ < 0 || static_cast<size_t>(display_) >= displays_.size()) return nullptr;
    return displays_[static_cast<size_t>(display_)];
}

void Bone::applyPose(float dx, float dy, float drot, float sx, float sy, float opacity,
                     int display) {
    x_ = data_->x + dx;
    y_ = data_->y + dy;
    rotation_ = data_->rotation + drot;
    scaleX_ = data_->scaleX * sx;
    scaleY_ = data_->scaleY * sy;
    opacity_ = opacity;
    display_ = display;
}

void Bone::updateTransforms() {
    // translate * rotate (clockwise, y up) * scale
    const float r = rotation_ * std::numbers::pi_v<float> / 180.f;
    const float c = std::cos(r), s = std::sin(r);
    // At 90 degrees c = 0 and s = 1, so (1, 0) maps to (0, -1): right turns to down.
    local_ = AffineTransform{c * scaleX_, -s * scaleX_, s * scaleY_, c * scaleY_, x_, y_};
    world_ = parent_ ? parent_->world_.concat(local_) : local_;
}

}  // namespace eng
