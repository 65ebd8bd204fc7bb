#pragma once
// Armature: a node that draws a skeleton of bones, each showing a sprite frame,
// animated by its ArmatureAnimation.
//
// Built from the ArmatureDataManager's data (`create(name)`, null + log when
// the data is not loaded). Content size and anchor come from the data. The
// bones' coordinates are relative to the anchor point. Displays are drawn in
// bone z order (ties: bone list order), tinted by the node's displayed colour
// and opacity times the bone's opacity. flipX is a negative scaleX.
// The animation advances by the director's dt every frame while the node is
// running (a timer of the node, so a subclass's update() does not stop it).

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureData.h"
#include "engine/armature/Bone.h"
#include "engine/scene/Node.h"

namespace eng {

class Armature : public Node {
public:
    static Armature* create(const std::string& name);
    /// As create(name), for an armature shown on another armature's bone
    /// (the parent bone is remembered; the caller adds the node where it belongs).
    static Armature* create(const std::string& name, Bone* parentBone);
    virtual bool init(const std::string& name);
    virtual bool init(const std::string& name, Bone* parentBone);
    using Node::init;
    Bone* getParentBone() const { return parentBone_; }
    ~Armature() override;

    const std::string& getArmatureName() const { return data_ ? data_->name : empty_; }
    ArmatureAnimation* getAnimation() const { return animation_; }
    /// Bone by name, or null.
    Bone* getBone(const std::string& name) const;
    const std::vector<Bone*>& getBones() const { return bones_; }
    const ArmatureData* getArmatureData() const { return data_.get(); }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;

    Armature() = default;

private:
    friend class ArmatureAnimation;
    void updateBoneTransforms();

    std::shared_ptr<const ArmatureData> data_;
    std::vector<Bone*> bones_;                // retained, data order
    std::vector<Bone*> drawOrder_;            // by z, then data order
    ArmatureAnimation* animation_ = nullptr;  // retained
    Bone* parentBone_ = nullptr;              // not owned
    static const std::string empty_;
};

}  // namespace eng
