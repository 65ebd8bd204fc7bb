#pragma once
// The few armature operations the actors use, in one place: create by name,
// play an animation with the data's own blend and loop (-1, -1), and listen
// to frame events.

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace ActorArmature {

using FrameEventHandler = std::function<void(const std::string& event)>;

/// Adds an .ExportJson file to the armature data store (once).
bool addFile(const std::string& path);
/// A new autoreleased armature node for `name`; null (logged) when no loaded
/// data defines it.
eng::Node* create(const std::string& name);
/// Plays `animation` on `armature` with the default blend and the data's loop flag.
void play(eng::Node* armature, const std::string& animation);
/// The animation last started on `armature` ("" when none).
std::string current(eng::Node* armature);
/// Calls `handler` for every frame event the armature fires.
void onFrameEvent(eng::Node* armature, FrameEventHandler handler);

}  // namespace ActorArmature
