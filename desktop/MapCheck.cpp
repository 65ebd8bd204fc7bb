/*
 * Judges whether a stage built from the player's own map files can be won and learned. Each file
 * becomes a levels::Segment, the segments are joined in the given order into one levels::Ring, and
 * findProblems judges that ring. Findings come back with x measured along the whole ring, so
 * checkMaps turns each into a file and an x inside it before printing. The reading step also
 * serves on its own, without the rules, to tell whether a single file is usable.
 */
#include "desktop/MapCheck.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "engine/tilemap/TMXMapInfo.h"
#include "tools/assetgen/levels/Checker.h"

namespace desktop {
namespace {

namespace levels = assetgen::levels;

constexpr const char* kRingName = "stage";

/// The finding's text without the ring's name in front and the ring
/// coordinates in it (the line names the segment and its own x instead).
std::string shortText(const std::string& text) {
    // Searching from position 0 can only match at the very start, so a later "stage: " stays in
    // the text. "stage: gap at x 1840 too wide" comes out as "gap too wide".
    std::string s = text;
    const std::string prefix = std::string(kRingName) + ": ";
    if (s.rfind(prefix, 0) == 0) s.erase(0, prefix.size());
    static const std::regex ringX(" at x -?[0-9]+");
    return std::regex_replace(s, ringX, "");
}

bool readSegment(const std::string& file, levels::Segment& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eng::TMXMapInfo info;
    if (!eng::parseTMX(xml, std::filesystem::absolute(file).string(), info)) {
        error = file + ": not a map the game can load (the reason is logged above)";
        return false;
    }
    // What the run reads: the first object group of each name, objects as the map loader gives
    // them (groups, templates and offsets applied; x, y the bottom-left corner, y up).
    auto group = [&info](const char* name) -> const eng::TMXObjectGroup* {
        for (const eng::TMXObjectGroup& g : info.objectGroups)
            if (g.getGroupName() == name) return &g;
        return nullptr;
    };
    const eng::TMXObjectGroup* cells = group("cell");
    if (!cells) {
        error = file + ": no object group \"cell\" (the run's ground)";
        return false;
    }
    // Reached only when the file has loaded and has its ground, so a failed read leaves `out` as
    // it was. The fresh Segment matters because the steps below only append to its lists and only
    // turn its flags on.
    out = levels::Segment{};
    out.path = file;
    out.width = info.mapSizeInPixels().width;
    out.height = info.mapSizeInPixels().height;
    // A group the map lacks adds nothing, so only "cell" is required; the others just leave their
    // lists empty.
    auto boxes = [&](const char* name, std::vector<levels::BoxObject>& to) {
        if (const eng::TMXObjectGroup* g = group(name))
            for (const eng::TMXObject& o : g->getObjects())
                to.push_back({o.name, {o.x, o.y, o.width, o.height}});
    };
    auto points = [&](const char* name, std::vector<levels::PointObject>& to) {
        if (const eng::TMXObjectGroup* g = group(name))
            for (const eng::TMXObject& o : g->getObjects()) to.push_back({o.name, o.x, o.y});
    };
    boxes("cell", out.cells);
    boxes("xs", out.hints);
    points("dj", out.pickups);
    points("prop", out.enemies);
    points("lizi", out.sparks);
    for (const eng::TMXLayerInfo& l : info.layers) {
        if (l.kind != eng::TMXLayerInfo::Kind::Tiles) continue;
        out.portal = out.portal || l.name == "cs";
        out.bridgeLayer = out.bridgeLayer || l.name == "qiao";
    }
    return true;
}

}  // namespace

bool readableSegment(const std::string& file, std::string& error) {
    levels::Segment segment;
    return readSegment(file, segment, error);
}

int checkMaps(const std::vector<std::string>& files, int chapter, std::FILE* out, std::FILE* err) {
    // Sized once and not grown afterwards, because the ring below keeps pointers to these elements
    // and a reallocation would leave them dangling.
    std::vector<levels::Segment> segments(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string error;
        if (!readSegment(files[i], segments[i], error)) {
            std::fprintf(err, "lumba: %s\n", error.c_str());
            return kMapUnreadable;
        }
    }
    levels::Ring ring;
    ring.name = kRingName;
    ring.kind = levels::RingKind::Stage;
    // Chapter one is played slower and keeps its hazards further apart.
    ring.speed = chapter <= 1 ? levels::kChapterOneSpeed : levels::kBaseSpeed;
    ring.spaced = chapter <= 1;
    for (const levels::Segment& s : segments) ring.segments.push_back(&s);

    int broken = 0;
    for (const levels::Finding& f : levels::findProblems(ring)) {
        std::string where = kRingName;  // a rule about the whole stage
        double x = f.x;
        // Walks x from the ring into a segment: with widths 1000 and 800, x 1300 is not below
        // 1000, so 300 is left and lands in the second file. A finding at exactly 1000 is x 0 of
        // the second. The last segment takes whatever is left, even past its end. A negative x
        // marks a rule about the whole stage and skips the loop.
        for (size_t i = 0; f.x >= 0 && i < segments.size(); ++i) {
            where = files[i];
            if (x < segments[i].width || i + 1 == segments.size()) break;
            x -= segments[i].width;
        }
        const std::string text = shortText(f.text);
        const char* kind = f.blocking ? "" : "note: ";
        if (f.x >= 0)
            std::fprintf(out, "%s: x %.0f: %s%s: %s\n", where.c_str(), x, kind, f.rule.c_str(),
                         text.c_str());
        else
            std::fprintf(out, "%s: %s%s: %s\n", where.c_str(), kind, f.rule.c_str(), text.c_str());
        if (f.blocking) ++broken;
    }
    if (broken > 0) {
        std::fprintf(out, "%d rule(s) broken: the stage cannot be won or learned as it is\n",
                     broken);
        return kStageBroken;
    }
    std::fprintf(out, "the stage can be won and learned (chapter %d, %.0f px/s)\n",
                 chapter < 1 ? 1 : chapter, ring.speed);
    return kStageFine;
}

}  // namespace desktop
