/*
 * Static helpers that let actors hold a plain node and still drive it as an armature. Each one
 * casts at run time, so a null node or one of another type is quietly ignored, or gives an empty
 * string from current().
 */
#include "game/actors/ActorArmature.h"

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"

namespace ActorArmature {

bool addFile(const std::string& path) {
    return eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
}

eng::Node* create(const std::string& name) {
    // Testing the data first turns an unknown name into a warning and null.
    if (!eng::ArmatureDataManager::getInstance()->getArmatureData(name)) {
        eng::logWarning("ActorArmature: no armature data \"%s\"", name.c_str());
        return nullptr;
    }
    return eng::Armature::create(name);
}

void play(eng::Node* armature, const std::string& animation) {
    if (auto* a = dynamic_cast<eng::Armature*>(armature))
        if (a->getAnimation()) a->getAnimation()->play(animation, -1, -1);
}

std::string current(eng::Node* armature) {
    if (auto* a = dynamic_cast<eng::Armature*>(armature))
        if (a->getAnimation()) return a->getAnimation()->getCurrentMovementID();
    return {};
}

void onFrameEvent(eng::Node* armature, FrameEventHandler handler) {
    auto* a = dynamic_cast<eng::Armature*>(armature);
    if (!a || !a->getAnimation()) return;
    a->getAnimation()->setFrameEventCallFunc(
        [handler = std::move(handler)](eng::Bone*, const std::string& event, int, int) {
            // An empty handler may be registered; calling an empty std::function would throw,
            // hence the test.
            if (handler) handler(event);
        });
}

}  // namespace ActorArmature
