#pragma once
// Reader of armature files (".ExportJson", our own JSON format):
//
// {
//   "format": "lumba-armature", "version": 1,
//   "frameRate": 60,                      // keyframe ticks per second (> 0)
//   "atlases": ["nian10.plist"],          // sprite-frame atlases, relative to this file
//   "armatures": [{
//     "name": "nian1",
//     "size": [85, 85], "anchor": [0.5, 0.0],   // optional: content size and anchor
//     "bones": [                                // parents first
//       {"name": "body", "parent": "", "x": 0, "y": 40, "rotation": 0,
//        "scaleX": 1, "scaleY": 1, "z": 0, "displays": ["nian1_body.png"]}
//     ],
//     "animations": [{
//       "name": "run", "duration": 30, "loop": true,
//       "bones": {"body": [{"frame": 0, "x": 0, "y": 0, "rotation": 0, "scaleX": 1,
//                           "scaleY": 1, "opacity": 255, "display": 0, "tween": true}]},
//       "events": [{"frame": 12, "name": "diudaoju"}]
//     }]
//   }]
// }
//
// Bone setup pose: x, y (px, y up, parent bone's space; the armature's own
// origin is its anchor point), rotation (degrees clockwise), scaleX/scaleY;
// `z` orders the bones' displays (ties: list order).
// Keyframes are offsets from the setup pose: position adds, rotation adds,
// scale multiplies; opacity 0-255; `display` indexes `displays` (-1 hides).
// Values interpolate linearly to the next keyframe unless "tween" is false
// (then held). Absent keyframe fields take the neutral value (0 offsets, scale
// 1, opacity 255, display 0). Keyframes are sorted by frame on load.
// Events fire when playback passes their tick (every pass when looping).
// Without size/anchor the armature's size is the bounding box of the setup
// pose and the anchor (0.5, 0.5).
//
// Bad input (not JSON, wrong format tag, a bone whose parent is unknown or
// listed later, a keyframe for an unknown bone, numbers out of range) fails
// with one log line naming the file and the problem.

#include <string>

#include "engine/armature/ArmatureData.h"

namespace eng {

bool parseArmatureFile(const std::string& json, const std::string& source, ArmatureFileData& out);
/// Reads through FileUtils' lookup and parses.
bool loadArmatureFile(const std::string& name, ArmatureFileData& out);

}  // namespace eng
