/*
 * Turns a skeleton described in code into a JSON file and preview pictures. addArmature registers
 * the part pictures as atlas frames, the JSON text as a data file and one preview per animation;
 * the callbacks for the last two own shared copies of what they need. A preview goes through
 * drawPose, which asks sample for a bone's interpolated offsets, chains them onto the parent's
 * matrix and then paints the parts by depth. Bones must be listed with parents before their
 * children, and keys in rising frame order.
 */
#include "tools/assetgen/src/Armature.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

namespace assetgen {

namespace {
using ojson = nlohmann::ordered_json;

double round3(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

// Pose of one bone at a tick: keyframe offsets interpolated linearly.
Key sample(const std::vector<Key>& keys, double t) {
    // A bone without keys gets the default Key: no offset, scale 1, opacity 255, display 0, which
    // is its rest pose. Ticks before the first key or after the last hold that key.
    if (keys.empty()) return Key{};
    if (t <= keys.front().frame) return keys.front();
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        if (t >= a.frame && t <= b.frame) {
            // With keys at 10 and 20, tick 12.5 gives k = 0.25, so an x going from 0 to 8 is 2
            // there. The test avoids dividing by zero when two keys share a frame.
            double k = b.frame == a.frame ? 0 : (t - a.frame) / (b.frame - a.frame);
            // Copying a keeps its display: pictures are switched by keys, not blended.
            Key r = a;
            r.x = a.x + (b.x - a.x) * k;
            r.y = a.y + (b.y - a.y) * k;
            r.rotation = a.rotation + (b.rotation - a.rotation) * k;
            r.scaleX = a.scaleX + (b.scaleX - a.scaleX) * k;
            r.scaleY = a.scaleY + (b.scaleY - a.scaleY) * k;
            // The cast drops the fraction, so halfway from 255 to 0 gives 127.
            r.opacity = static_cast<int>(a.opacity + (b.opacity - a.opacity) * k);
            return r;
        }
    }
    return keys.back();
}

// Draws the armature posed at tick t of anim, origin at (ox, oy) of the picture (y down).
void drawPose(cairo_t* cr, const ArmatureDef& def, const AnimDef& anim, double t,
              const std::map<std::string, PartPicture>& parts, double ox, double oy) {
    struct World {
        cairo_matrix_t m;
        double opacity;
    };
    std::map<std::string, World> world;
    struct Item {
        int z;
        size_t order;
        std::string frame;
        cairo_matrix_t m;
        double opacity;
    };
    std::vector<Item> items;
    cairo_matrix_t base;
    cairo_get_matrix(cr, &base);
    for (size_t i = 0; i < def.bones.size(); ++i) {
        const BoneDef& b = def.bones[i];
        auto it = anim.bones.find(b.name);
        Key k = it == anim.bones.end() ? Key{} : sample(it->second, t);
        cairo_matrix_t local;
        // Bone space is y up and rotation clockwise; in picture space (y down) clockwise is a
        // positive Cairo angle.
        cairo_matrix_init_translate(&local, b.x + k.x, -(b.y + k.y));
        cairo_matrix_rotate(&local, k.rotation * M_PI / 180);
        // Composed in this order, a point is scaled first, then rotated, then moved, so the bone's
        // offset is not affected by its own turn or size.
        cairo_matrix_scale(&local, k.scaleX, k.scaleY);
        World w;
        double parentOpacity = 1;
        // A parent not yet in world, whether listed later or unknown, makes the bone a root.
        if (!b.parent.empty() && world.count(b.parent)) {
            cairo_matrix_multiply(&w.m, &local, &world[b.parent].m);
            parentOpacity = world[b.parent].opacity;
        } else {
            // cairo_set_matrix below replaces the whole transform, so the caller's own matrix has
            // to be built into every root.
            cairo_matrix_t origin = base;
            cairo_matrix_translate(&origin, ox, oy);
            cairo_matrix_multiply(&w.m, &local, &origin);
        }
        // Opacity multiplies down the chain: 128 on both parent and child leaves about a quarter.
        w.opacity = parentOpacity * k.opacity / 255.0;
        world[b.name] = w;
        // An index outside displays, such as -1, hides only this bone's picture; its matrix is
        // already stored for the children.
        if (k.display >= 0 && k.display < static_cast<int>(b.displays.size()))
            items.push_back({b.z, i, b.displays[k.display], w.m, w.opacity});
    }
    // Bones of equal z keep their listed order, the later one on top.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a.z < b.z; });
    for (const Item& it : items) {
        auto p = parts.find(it.frame);
        if (p == parts.end()) continue;
        cairo_save(cr);
        cairo_set_matrix(cr, &it.m);
        cairo_translate(cr, -p->second.w / 2.0, -p->second.h / 2.0);
        // The part is drawn into a group and faded as one image; fading its shapes one by one
        // would let them show through each other.
        cairo_push_group(cr);
        p->second.draw(cr, p->second.w, p->second.h);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, it.opacity);
        cairo_restore(cr);
    }
}
}  // namespace

std::string armatureJson(const ArmatureDef& def, const std::string& atlas) {
    ojson root;
    root["format"] = "lumba-armature";
    root["version"] = 1;
    root["frameRate"] = 60;
    root["atlases"] = ojson::array({atlas});
    ojson arm;
    arm["name"] = def.name;
    arm["size"] = {def.width, def.height};
    arm["anchor"] = {def.anchorX, def.anchorY};
    ojson bones = ojson::array();
    for (const auto& b : def.bones) {
        ojson jb;
        jb["name"] = b.name;
        jb["parent"] = b.parent;
        jb["x"] = round3(b.x);
        jb["y"] = round3(b.y);
        // BoneDef has no rest rotation or scale, so neutral values are written.
        jb["rotation"] = 0;
        jb["scaleX"] = 1;
        jb["scaleY"] = 1;
        jb["z"] = b.z;
        jb["displays"] = b.displays;
        bones.push_back(jb);
    }
    arm["bones"] = bones;
    ojson anims = ojson::array();
    for (const auto& a : def.animations) {
        ojson ja;
        ja["name"] = a.name;
        ja["duration"] = a.duration;
        ja["loop"] = a.loop;
        ojson jbones = ojson::object();
        // Walking the definition's bones writes the tracks in bone order and leaves out a track
        // whose name matches no bone.
        for (const auto& b : def.bones) {
            auto it = a.bones.find(b.name);
            if (it == a.bones.end()) continue;
            ojson keys = ojson::array();
            for (const Key& k : it->second) {
                keys.push_back({{"frame", k.frame},
                                {"x", round3(k.x)},
                                {"y", round3(k.y)},
                                {"rotation", round3(k.rotation)},
                                {"scaleX", round3(k.scaleX)},
                                {"scaleY", round3(k.scaleY)},
                                {"opacity", k.opacity},
                                {"display", k.display}});
            }
            jbones[b.name] = keys;
        }
        ja["bones"] = jbones;
        ojson ev = ojson::array();
        for (const auto& e : a.events) ev.push_back({{"frame", e.first}, {"name", e.second}});
        ja["events"] = ev;
        anims.push_back(ja);
    }
    arm["animations"] = anims;
    root["armatures"] = ojson::array({arm});
    return root.dump(1) + "\n";
}

void addArmature(Content& content, const ArmatureDef& def, const std::vector<PartPicture>& parts) {
    const std::string folder = "animation/" + def.name + "/";
    const std::string atlas = def.name + "0.plist";
    for (const auto& p : parts) content.frame(folder + atlas, p.name, p.w, p.h, p.draw);
    auto shared = std::make_shared<ArmatureDef>(def);
    content.data(folder + def.name + ".ExportJson", "armature",
                 [shared, atlas] { return armatureJson(*shared, atlas); });
    auto partMap = std::make_shared<std::map<std::string, PartPicture>>();
    // If two parts share a name, the previews use the last one.
    for (const auto& p : parts) (*partMap)[p.name] = p;
    for (const auto& a : def.animations) {
        std::string animName = a.name;
        // The preview shows the pose a third of the way in, tick 10 of a 30-tick animation, with
        // the armature's origin at (80, 100) of the 160-unit picture.
        content.preview(def.name + ":" + a.name, 160, 160,
                        [shared, partMap, animName](cairo_t* cr, int w, int h) {
                            for (const auto& an : shared->animations)
                                if (an.name == animName)
                                    drawPose(cr, *shared, an, an.duration / 3.0, *partMap, w / 2.0,
                                             h / 2.0 + 20);
                        });
    }
}

}  // namespace assetgen
