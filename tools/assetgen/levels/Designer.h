// The level designs: a segment builder that lays ground, gaps, steps,
// platforms, enemies and markers from left to right, the pattern library the
// chapters draw from, and the pickup placement along the planned route.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/levels/Checker.h"
#include "tools/assetgen/levels/Segment.h"

namespace assetgen::levels {

/** Ground top of every segment's two ends, so that segments join in any order. */
inline constexpr double kJoinTop = 120.0;

/** Lays out one segment from left to right. */
class SegmentBuilder {
public:
    SegmentBuilder(std::string path, Theme theme, double width = kSegmentWidth);

    double x() const { return x_; }
    double top() const { return top_; }
    double width() const { return segment_.width; }

    /** Flat ground of the given length at the current top. */
    void run(double length);
    /** The ground changes height at the cursor (positive: up). */
    void step(double dh);
    /** A hole of the given width; the ground after it is dh higher. Adds the bridge over it
     * and a chaser jump marker before it. */
    void gap(double width, double dh = 0);
    /** An enemy standing on the ground `ahead` px in front of the cursor (on ground that is
     * already laid). */
    void enemy(const std::string& name, double ahead);
    /** A bird at height y, `ahead` px in front of the cursor. */
    void bird(double ahead, double y);
    /** A floating platform one tile thick over ground already laid. */
    void platform(double x, double length, double top);
    void pickup(const std::string& name, double x, double y);
    void hint(const std::string& name, double x, double bottom = 0, double height = kSegmentHeight);
    void cell(const std::string& name, const Box& box);
    /** The finish line at x and the exit portal just behind it. */
    void finish(double x);

    /** Ends the ground at the segment's width and returns the segment (cells listed higher
     * tops first). */
    Segment build();

private:
    struct Ground {
        double x0, x1, top;
    };
    Segment segment_;
    std::vector<Ground> ground_;
    std::vector<Box> platforms_;
    std::vector<BoxObject> extraCells_;
    double x_ = 0;
    double top_ = kJoinTop;
    double runStart_ = 0;
};

/** Deterministic pseudo-random numbers for the designs. */
class DesignRng {
public:
    explicit DesignRng(uint32_t seed) : state_(seed * 2654435761u + 0x9e3779b9u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() % 100000) / 100000.0; }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

/** What a segment may contain: difficulty 0 (first stage) to 1 (hardest), the speed it is
 * played at, and the enemies the chapter has introduced so far. */
struct SegmentStyle {
    double difficulty = 0;
    double speed = kBaseSpeed;
    std::vector<std::string> enemies;
    bool allowDouble = true;  // gaps and steps that need a double jump
    bool spaced = false;      // hazards kHumanSpacingSeconds apart (Ring::spaced)
};

/** A stage or endless sequence: its segments designed, with pickups placed. */
struct RingDesign {
    Ring ring;  // points into `segments`
    std::vector<Segment> segments;
};

/** Designs a ring of `count` segments named `<pathPrefix><i>.tmx`, difficulty rising from
 * style.difficulty to `endDifficulty` through it. A stage (kind Stage) ends with the finish line
 * and gets its pickups balanced for the stars. */
void designRing(RingDesign& out, const std::string& name, RingKind kind,
                const std::string& pathPrefix, Theme theme, int count, SegmentStyle style,
                double endDifficulty, uint32_t seed);

/** The bonus segments (flat, rich in coins). */
void designBonus(RingDesign& out, int count);

/** The tutorial ring. */
void designTutorial(RingDesign& out);

}  // namespace assetgen::levels
