#pragma once
// Armature data as loaded from an .ExportJson file (see ArmatureLoader.h for
// the format). Plain values, shared read-only by every Armature built from it.
//
// Units: positions in pixels (y up, in the parent bone's space), rotations in
// degrees clockwise, time in ticks (`frameRate` ticks per second).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones, always < own index; -1 = root
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
    int z = 0;
    std::vector<std::string> displays;  // sprite-frame names
};

/// Offsets from the setup pose (position adds, rotation adds, scale multiplies).
struct KeyFrame {
    int frame = 0;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
    float opacity = 255.f;
    int display = 0;  // -1 hides the bone
    bool tween = true;
};

struct FrameEventData {
    int frame = 0;
    std::string name;
};

struct MovementData {
    std::string name;
    int duration = 0;  // ticks of one pass
    bool loop = false;
    /// Per bone (same index as ArmatureData::bones); empty = keeps the setup pose.
    std::vector<std::vector<KeyFrame>> boneFrames;
    std::vector<FrameEventData> events;  // sorted by frame
};

struct ArmatureData {
    std::string name;
    float frameRate = 60.f;
    bool hasSize = false;
    Size size;
    Vec2 anchor{0.5f, 0.5f};
    std::vector<BoneData> bones;  // parents first
    std::vector<MovementData> movements;

    const MovementData* findMovement(const std::string& name) const;
    int boneIndex(const std::string& name) const;
};

struct ArmatureFileData {
    std::string source;
    float frameRate = 60.f;
    std::vector<std::string> atlases;  // joined to the file's folder
    std::vector<ArmatureData> armatures;
};

}  // namespace eng
