// Armature data (.ExportJson, format in engine/formats/README.md) built in
// code: bones with display frames drawn by the generator, animations as
// keyframes. Bone space has its origin at the armature's anchor point, y up.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/assetgen/src/Content.h"

namespace assetgen {

struct Key {
    int frame = 0;
    double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    int opacity = 255;
    int display = 0;
};

struct BoneDef {
    std::string name, parent;
    double x = 0, y = 0;
    int z = 0;
    std::vector<std::string> displays;  ///< frame names; empty = a joint without picture
};

struct AnimDef {
    std::string name;
    int duration = 30;
    bool loop = true;
    std::map<std::string, std::vector<Key>> bones;
    std::vector<std::pair<int, std::string>> events;
};

struct ArmatureDef {
    std::string name;
    int width = 85, height = 85;
    double anchorX = 0.5, anchorY = 0.5;
    std::vector<BoneDef> bones;
    std::vector<AnimDef> animations;
};

/** A display picture: frame name, size, and the drawing (centred on the bone). */
struct PartPicture {
    std::string name;
    int w, h;
    DrawFn draw;
};

/** Registers the armature file "animation/<name>/<name>.ExportJson" with its atlas
 * "animation/<name>/<name>0.plist" holding parts, and a contact-sheet pose per animation. */
void addArmature(Content& content, const ArmatureDef& def, const std::vector<PartPicture>& parts);

/** Serialises the armature (with its atlas name) to JSON text. */
std::string armatureJson(const ArmatureDef& def, const std::string& atlas);

}  // namespace assetgen
