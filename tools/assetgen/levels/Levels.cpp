/*
 * Turns the designed catalogue into files under an output root: tilesets first, then the segments
 * of each ring, then the four map lists that name those segments in order. Each segment is read
 * back after writing, so the ring rules judge the file's content and not the design in memory.
 * File errors stop the run at once, while broken rules only add to a count, so one run can report
 * many. A false result can therefore leave a full set of files behind.
 */
#include "tools/assetgen/levels/Levels.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/assetgen/levels/Catalogue.h"
#include "tools/assetgen/levels/MapLists.h"
#include "tools/assetgen/levels/Tileset.h"
#include "tools/assetgen/levels/TmxIo.h"

namespace assetgen::levels {

namespace {

bool writeText(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    // The error code is not looked at: if the folder is missing, the open below fails and that is
    // reported.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Close before testing the stream, since buffered text may reach the disk only here and a
    // failed flush would otherwise pass as success.
    out.close();
    if (!out) {
        std::fprintf(stderr, "levels: cannot write %s\n", file.string().c_str());
        return false;
    }
    return true;
}

// Writes the ring's segments, reads them back and checks the ring as the game will load it.
bool writeAndCheck(const std::filesystem::path& root, const RingDesign& design, int& problems) {
    std::vector<Segment> loaded;
    loaded.reserve(design.segments.size());
    for (const Segment& s : design.segments) {
        if (!writeText(root / s.path, tmxText(s))) return false;
        Segment back;
        // Path and theme come from the design, set before the reader fills the rest.
        back.path = s.path;
        back.theme = s.theme;
        std::string error;
        if (!readTmx(root / s.path, back, error)) {
            std::fprintf(stderr, "levels: %s\n", error.c_str());
            return false;
        }
        loaded.push_back(back);
    }
    // The ring holds pointers into loaded, so they are taken only once that vector has stopped
    // growing, and it must outlive checkRing. The copy keeps the design's other fields and swaps
    // only the segments.
    Ring ring = design.ring;
    ring.segments.clear();
    for (const Segment& s : loaded) ring.segments.push_back(&s);
    // Broken rules raise the caller's count but still return true; false is kept for a failed
    // write or read.
    for (const std::string& p : checkRing(ring)) {
        std::fprintf(stderr, "levels: %s\n", p.c_str());
        ++problems;
    }
    return true;
}

std::string figuresLine(const Ring& ring) {
    const HumanFigures f = humanFigures(ring);
    auto seconds = [](double v) {
        char b[16];
        // Values above 1e8 print as a dash. The largest number let through, 100000000.00, takes 12
        // characters and so fits the buffer.
        if (v > 1e8) return std::string("   -");
        std::snprintf(b, sizeof b, "%5.2f", v);
        return std::string(b);
    };
    char buf[240];
    std::snprintf(buf, sizeof buf,
                  "%-13s %5.0f px/s %3d hazards %5.1f /min  window %4.0f ticks  lead %.2f s  "
                  "start %.2f s  after gap %s s  spacing %s s\n",
                  ring.name.c_str(), ring.speed, f.hazards, f.hazardsPerMinute,
                  f.narrowestWindowTicks, f.leadSeconds, f.firstSeconds,
                  seconds(f.afterGapSeconds).c_str(), seconds(f.spacingSeconds).c_str());
    return buf;
}

/** Difficulty rises from stage to stage: hazards a minute never fall within a chapter. */
int checkRisingDifficulty(const Catalogue& cat) {
    int problems = 0;
    for (const auto& chapter : cat.chapters) {
        double last = 0;
        for (const auto& stage : chapter) {
            const double rate = humanFigures(stage->ring).hazardsPerMinute;
            // Equal rates pass, and the small tolerance absorbs rounding.
            if (rate + 1e-9 < last) {
                std::fprintf(stderr,
                             "levels: %s has %.1f hazards a minute, fewer than before (%.1f)\n",
                             stage->ring.name.c_str(), rate, last);
                ++problems;
            }
            // Each stage is measured against the one just before it, not the highest so far: rates
            // of 20, 15, 18 count one problem, at 15.
            last = rate;
        }
    }
    return problems;
}

SegmentList paths(const RingDesign& d) {
    SegmentList out;
    for (const Segment& s : d.segments) out.push_back(s.path);
    return out;
}

}  // namespace

bool generateLevels(const std::filesystem::path& outRoot) {
    for (Theme t : {Theme::Meadow, Theme::Desert, Theme::Snow, Theme::Bonus}) {
        if (!writeTileset(t, outRoot / tilesetPath(t))) return false;
    }
    const std::unique_ptr<Catalogue> cat = designCatalogue();
    int problems = 0;
    NestedList gk, wuxian;
    for (const auto& chapter : cat->chapters) {
        // Added before the stages are visited, so even an empty chapter keeps its place; the ids
        // in the list come from position alone.
        gk.emplace_back();
        for (const auto& stage : chapter) {
            if (!writeAndCheck(outRoot, *stage, problems)) return false;
            gk.back().push_back(paths(*stage));
        }
    }
    for (const auto& theme : cat->themes) {
        wuxian.emplace_back();
        for (const auto& seq : theme) {
            if (!writeAndCheck(outRoot, *seq, problems)) return false;
            wuxian.back().push_back(paths(*seq));
        }
    }
    if (!writeAndCheck(outRoot, cat->bonus, problems)) return false;
    if (!writeAndCheck(outRoot, cat->tutorial, problems)) return false;
    const std::filesystem::path config = outRoot / "map/config";
    if (!writeText(config / "gk.xml", nestedListText("gk", "dgk", "xgk", gk)) ||
        !writeText(config / "wuxian.xml", nestedListText("wuxian", "zhuti", "xulie", wuxian)) ||
        !writeText(config / "cj.xml", flatListText("cj", paths(cat->bonus))) ||
        !writeText(config / "xsyd.xml", flatListText("xsyd", paths(cat->tutorial)))) {
        return false;
    }
    // Runs last, so its findings join those of the ring checks in one total.
    problems += checkRisingDifficulty(*cat);
    if (problems > 0) {
        std::fprintf(stderr, "levels: %d level rule(s) broken\n", problems);
        return false;
    }
    return true;
}

// Designs a fresh catalogue and writes no files. Bonus and tutorial rings are left out.
std::string humanFiguresTable() {
    const std::unique_ptr<Catalogue> cat = designCatalogue();
    std::string out;
    for (const auto& chapter : cat->chapters)
        for (const auto& stage : chapter) out += figuresLine(stage->ring);
    for (const auto& theme : cat->themes)
        for (const auto& seq : theme) out += figuresLine(seq->ring);
    return out;
}

}  // namespace assetgen::levels
