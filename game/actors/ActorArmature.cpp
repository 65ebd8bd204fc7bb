#include "game/actors/ActorArmature.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

// PENDING the engine's armature node: a plain node with the armature's size
// stands in and remembers the animation asked for, so the run's logic (which
// never depends on how an animation looks) runs the same.

namespace ActorArmature {
namespace {

class StandIn : public eng::Node {
public:
    std::string animation;
    FrameEventHandler handler;
};

}  // namespace

bool addFile(const std::string& path) {
    return eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
}

eng::Node* create(const std::string& name) {
    auto data = eng::ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        eng::log("ActorArmature: no armature data \"%s\"", name.c_str());
        return nullptr;
    }
    auto* n = eng::createWith<StandIn>();
    if (n) n->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    return n;
}

void play(eng::Node* armature, const std::string& animation) {
    if (auto* s = dynamic_cast<StandIn*>(armature)) s->animation = animation;
}

std::string current(eng::Node* armature) {
    if (auto* s = dynamic_cast<StandIn*>(armature)) return s->animation;
    return {};
}

void onFrameEvent(eng::Node* armature, FrameEventHandler handler) {
    if (auto* s = dynamic_cast<StandIn*>(armature)) s->handler = std::move(handler);
}

}  // namespace ActorArmature
