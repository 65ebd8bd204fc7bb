/*
 * Turns armature JSON into checked plain data. loadArmatureFile() fetches the text and
 * parseArmatureFile() checks the header, then hands each armature to readArmature(), which reads
 * fields through small typed helpers. A helper that meets a bad value throws Failure with the
 * place and the reason; parseArmatureFile() catches it, logs it and returns false. The caller thus
 * gets either a complete file or an empty result. The index and sort order set up here are what
 * Armature and ArmatureAnimation rely on without checking again.
 */
#include "engine/armature/ArmatureLoader.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {

using nlohmann::json;

// Names are not checked for duplicates on loading, so the first match wins. The pointer refers
// into movements and is valid only while that vector is unchanged.
const MovementData* ArmatureData::findMovement(const std::string& n) const {
    for (const MovementData& m : movements)
        if (m.name == n) return &m;
    return nullptr;
}

// While a file is being read this searches only the bones added so far, which readArmature() uses
// to enforce parents first. The -1 for "not found" equals BoneData's mark for a root, so test it
// before storing it as a parent.
int ArmatureData::boneIndex(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// Default magnitude limit for every number() field, which includes rotation, scale and opacity as
// well as positions.
constexpr double kMaxCoordinate = 1e6;
// Small enough that every tick converts to float exactly, as the playhead comparisons need.
constexpr int kMaxTicks = 1000000;

// Thrown by the readers below and caught only in parseArmatureFile(), so it never leaves this
// file.
struct Failure {
    std::string what;
};

// Gives a shared null for a missing key or a non-object, so callers treat "absent" and an explicit
// null alike. The result is a reference into the document, which must outlive it.
const json& member(const json& o, const char* key) {
    static const json kNull;
    if (!o.is_object()) return kNull;
    auto it = o.find(key);
    return it == o.end() ? kNull : *it;
}

// Only an absent or null value takes the fallback; a wrong type is an error, not a default. The
// range is checked as a double, before narrowing to float.
float number(const json& o, const char* key, float fallback, const std::string& where,
             double limit = kMaxCoordinate) {
    const json& v = member(o, key);
    if (v.is_null()) return fallback;
    if (!v.is_number()) throw Failure{where + ": \"" + key + "\" is not a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > limit)
        throw Failure{where + ": \"" + key + "\" out of range"};
    return static_cast<float>(d);
}

// Both bounds are inclusive. A whole number written as 3.0 is accepted, 3.5 is refused. Checking
// the double against lo and hi first keeps the cast to int from overflowing.
int integer(const json& o, const char* key, int fallback, int lo, int hi,
            const std::string& where) {
    const json& v = member(o, key);
    if (v.is_null()) return fallback;
    if (!v.is_number()) throw Failure{where + ": \"" + key + "\" is not a number"};
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi || d != std::floor(d))
        throw Failure{where + ": \"" + key + "\" out of range"};
    return static_cast<int>(d);
}

// An absent optional key gives an empty string, but a present value of another type fails even
// when optional.
std::string text(const json& o, const char* key, const std::string& where, bool required) {
    const json& v = member(o, key);
    if (v.is_null() && !required) return {};
    if (!v.is_string()) throw Failure{where + ": \"" + key + "\" must be a string"};
    return v.get<std::string>();
}

// Numbers are not taken as booleans: 0 or 1 fails.
bool flag(const json& o, const char* key, bool fallback, const std::string& where) {
    const json& v = member(o, key);
    if (v.is_null()) return fallback;
    if (!v.is_boolean()) throw Failure{where + ": \"" + key + "\" must be true or false"};
    return v.get<bool>();
}

// The static empty array lets callers loop over an absent optional list without a special case.
const json& array(const json& o, const char* key, const std::string& where, bool required) {
    const json& v = member(o, key);
    static const json kEmpty = json::array();
    if (v.is_null() && !required) return kEmpty;
    if (!v.is_array()) throw Failure{where + ": \"" + key + "\" must be an array"};
    return v;
}

// Has no fallback, so callers test for null first when the pair is optional.
void readPair(const json& o, const char* key, float& a, float& b, const std::string& where) {
    const json& v = member(o, key);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw Failure{where + ": \"" + key + "\" must be [a, b]"};
    a = v[0].get<float>();
    b = v[1].get<float>();
    if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > kMaxCoordinate ||
        std::fabs(b) > kMaxCoordinate)
        throw Failure{where + ": \"" + key + "\" out of range"};
}

// Reads the name first, since every later message quotes it, and the bones before the animations,
// whose keyframes are stored by bone index.
ArmatureData readArmature(const json& a, float frameRate) {
    if (!a.is_object()) throw Failure{"an armature is not an object"};
    ArmatureData d;
    d.name = text(a, "name", "armature", true);
    const std::string where = "armature \"" + d.name + "\"";
    d.frameRate = frameRate;
    if (!member(a, "size").is_null()) {
        readPair(a, "size", d.size.width, d.size.height, where);
        // Armature::init() takes the size and anchor from the data only when this is set;
        // otherwise it measures the setup pose.
        d.hasSize = true;
        if (d.size.width < 0 || d.size.height < 0) throw Failure{where + ": negative size"};
    }
    if (!member(a, "anchor").is_null()) readPair(a, "anchor", d.anchor.x, d.anchor.y, where);

    for (const json& b : array(a, "bones", where, true)) {
        BoneData bone;
        bone.name = text(b, "name", where + " bone", true);
        const std::string bw = where + " bone \"" + bone.name + "\"";
        if (d.boneIndex(bone.name) >= 0) throw Failure{bw + ": listed twice"};
        const std::string parent = text(b, "parent", bw, false);
        if (!parent.empty()) {
            // The bone itself is not in the list yet, so it can name neither itself nor a later
            // bone. That rules out cycles and keeps each parent index below its child's: for body,
            // then arm with parent body, arm gets 0.
            bone.parent = d.boneIndex(parent);
            if (bone.parent < 0)
                throw Failure{bw + ": parent \"" + parent + "\" unknown or listed later"};
        }
        bone.x = number(b, "x", 0.f, bw);
        bone.y = number(b, "y", 0.f, bw);
        bone.rotation = number(b, "rotation", 0.f, bw);
        bone.scaleX = number(b, "scaleX", 1.f, bw);
        bone.scaleY = number(b, "scaleY", 1.f, bw);
        bone.z = integer(b, "z", 0, -1000000, 1000000, bw);
        for (const json& disp : array(b, "displays", bw, false)) {
            if (!disp.is_string()) throw Failure{bw + ": a display is not a string"};
            bone.displays.push_back(disp.get<std::string>());
        }
        d.bones.push_back(std::move(bone));
    }

    for (const json& m : array(a, "animations", where, false)) {
        MovementData mv;
        mv.name = text(m, "name", where + " animation", true);
        const std::string mw = where + " animation \"" + mv.name + "\"";
        mv.duration = integer(m, "duration", 0, 0, kMaxTicks, mw);
        mv.loop = flag(m, "loop", false, mw);
        // One list per bone, so applyPose() can index it by bone; a bone without keyframes keeps
        // an empty list.
        mv.boneFrames.resize(d.bones.size());
        const json& bones = member(m, "bones");
        if (!bones.is_null()) {
            if (!bones.is_object()) throw Failure{mw + ": \"bones\" must be an object"};
            for (const auto& [boneName, frames] : bones.items()) {
                const int index = d.boneIndex(boneName);
                if (index < 0)
                    throw Failure{mw + ": keyframes for unknown bone \"" + boneName + "\""};
                if (!frames.is_array())
                    throw Failure{mw + ": keyframes of \"" + boneName + "\" must be an array"};
                const std::string kw = mw + " bone \"" + boneName + "\"";
                std::vector<KeyFrame>& list = mv.boneFrames[static_cast<size_t>(index)];
                for (const json& f : frames) {
                    if (!f.is_object()) throw Failure{kw + ": a keyframe is not an object"};
                    KeyFrame k;
                    k.frame = integer(f, "frame", 0, 0, kMaxTicks, kw);
                    k.x = number(f, "x", 0.f, kw);
                    k.y = number(f, "y", 0.f, kw);
                    k.rotation = number(f, "rotation", 0.f, kw);
                    k.scaleX = number(f, "scaleX", 1.f, kw);
                    k.scaleY = number(f, "scaleY", 1.f, kw);
                    // Opacity is clamped rather than refused, so 300 becomes 255 and -20 becomes
                    // 0; Armature::draw() needs this range.
                    k.opacity = std::clamp(number(f, "opacity", 255.f, kw), 0.f, 255.f);
                    k.display = integer(f, "display", 0, -1, 1 << 20, kw);
                    k.tween = flag(f, "tween", true, kw);
                    list.push_back(k);
                }
                // applyPose() scans forward and needs ascending frames. Equal frames keep file
                // order, which allows a jump: with keys at 0, 5 and 5, the pose tweens towards the
                // first 5 and takes the second on reaching it.
                std::stable_sort(
                    list.begin(), list.end(),
                    [](const KeyFrame& x, const KeyFrame& y) { return x.frame < y.frame; });
            }
        }
        for (const json& e : array(m, "events", mw, false)) {
            FrameEventData ev;
            ev.frame = integer(e, "frame", 0, 0, kMaxTicks, mw + " event");
            ev.name = text(e, "name", mw + " event", true);
            mv.events.push_back(std::move(ev));
        }
        // fireEvents() stops at the first event past its range, so order matters here too; events
        // on one tick fire in file order.
        std::stable_sort(
            mv.events.begin(), mv.events.end(),
            [](const FrameEventData& x, const FrameEventData& y) { return x.frame < y.frame; });
        d.movements.push_back(std::move(mv));
    }
    return d;
}

}  // namespace

bool parseArmatureFile(const std::string& text_, const std::string& source, ArmatureFileData& out) {
    out = ArmatureFileData();
    // Parsing without exceptions: malformed text gives a discarded value, tested next.
    json doc = json::parse(text_, nullptr, false);
    if (doc.is_discarded()) {
        logWarning("Armature: %s: not valid JSON (truncated or malformed)", source.c_str());
        return false;
    }
    try {
        // A missing format reads as null, which differs from the string, so it fails here too.
        if (!doc.is_object() || member(doc, "format") != "lumba-armature")
            throw Failure{"not an armature file (format must be \"lumba-armature\")"};
        // A missing version counts as 1.
        const int version = integer(doc, "version", 1, 0, 1000000, "file");
        if (version != 1) throw Failure{"unsupported version " + std::to_string(version)};
        ArmatureFileData d;
        d.source = source;
        d.frameRate = number(doc, "frameRate", 60.f, "file", 10000.0);
        // number() limits only the magnitude, so zero and negative rates are caught here; playback
        // multiplies time by this rate.
        if (d.frameRate <= 0.f) throw Failure{"frameRate must be positive"};
        for (const json& a : array(doc, "atlases", "file", false)) {
            if (!a.is_string()) throw Failure{"an atlas is not a string"};
            d.atlases.push_back(FileUtils::directoryOf(source) + a.get<std::string>());
        }
        // Runs after frameRate is known, as each armature gets a copy. One bad armature rejects
        // the whole file.
        for (const json& a : array(doc, "armatures", "file", true))
            d.armatures.push_back(readArmature(a, d.frameRate));
        // Everything was built in a local, so out is filled only after the last check has passed.
        out = std::move(d);
        return true;
    } catch (const Failure& f) {
        logWarning("Armature: %s: %s", source.c_str(), f.what.c_str());
    } catch (const json::exception& e) {
        logWarning("Armature: %s: %s", source.c_str(), e.what());
    }
    out = ArmatureFileData();
    return false;
}

// The given name, not the resolved path, is passed on as the source: it appears in messages and
// supplies the folder for the atlases.
bool loadArmatureFile(const std::string& name, ArmatureFileData& out) {
    out = ArmatureFileData();
    FileUtils* fu = FileUtils::getInstance();
    if (fu->fullPathForFilename(name).empty()) return false;  // logged by the lookup
    return parseArmatureFile(fu->getStringFromFile(name), name, out);
}

}  // namespace eng
