/*
 * Lays a ring's segments end to end in a World and collects a Finding for each rule the layout
 * breaks. findProblems checks the raw segments first, then builds one World per speed and passes
 * it through the terrain, enemy and route checks. For a tutorial, checkTutorial must come before
 * these, because it records the flight stretches that checkTerrain and route read. route simulates
 * jumps tick by tick from many take-off points, and humanFigures reuses it to measure the timings
 * that humanProblems holds against the limits. A Ring only points to its segments, so they must
 * outlive the call.
 */
#include "tools/assetgen/levels/Checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace assetgen::levels {

namespace {

// Stands for "no ground here". Being minus infinity, it drops out of a std::max over heights, but
// it must be tested for before any arithmetic on the result.
constexpr double kNone = -std::numeric_limits<double>::infinity();
// Width of the columns that platforms and hazards are indexed by. With std::floor, x 250 falls in
// bucket 2 and x -1 in bucket -1.
constexpr double kBucket = 100.0;
// The run's faces: a hero whose body reaches past a platform's left edge while his feet are lower
// than its top (by more than rounding) is held back by it.
constexpr double kFaceTolerance = 0.5;
constexpr double kFaceMargin = 8.0;
// How far past its tap a jump may still be landing (a late double jump at the fastest speed).
constexpr int kMaxJumpTicks = 90;
// Pickups whose centre is at most this high above the running line are met by a single jump.
constexpr double kOrdinaryHeight = kHeroSize + kSingleJumpPeak - 40.0;

// An x of -1 means that the finding has no single place. Shortages of pickups are the findings
// added with blocking set to false.
void add(std::vector<Finding>& out, const char* rule, std::string text, double x = -1,
         bool blocking = true) {
    out.push_back({rule, std::move(text), x, blocking});
}

std::string at(double x) {
    char buf[48];
    std::snprintf(buf, sizeof buf, " at x %.0f", x);
    return buf;
}

// x and y are the lower left corner, with y growing upwards. Edges that just touch count as
// meeting, so ranges 0 to 10 and 10 to 20 meet.
struct Rect {
    double x, y, w, h;
    bool meets(const Rect& o) const {
        return x <= o.x + o.w && o.x <= x + w && y <= o.y + o.h && o.y <= y + h;
    }
};

// The stretch of x a jump has to clear. humanFigures recognises gaps by the prefix "gap" of the
// text, so that wording is more than a message.
struct Obstacle {
    double start, end;
    std::string what;
};

bool isPlatformName(const std::string& n) {
    return n == names::kGround || n == names::kBlock;
}
// Blocks pass this test as well, so a caller that wants only markers must also rule out platform
// names, as checkTerrain does.
bool isMarkerName(const std::string& n) {
    return n != names::kGround && n != names::kFinish && n != names::kBridge;
}

/** The ring laid out in one line: segment i starts at i x width. Non-stage rings get a copy of
 * their first segment appended so that the junction of the ring is checked too. */
struct World {
    double speed = kBaseSpeed;
    // Includes the repeated first segment of an endless or bonus ring, so it can be longer than
    // one lap.
    double length = 0;
    std::vector<BoxObject> supports;  // platform cells, higher tops first
    std::vector<BoxObject> terrain;   // ground cells that reach the bottom, by x
    std::vector<BoxObject> cells;     // every cell
    std::vector<PointObject> enemies;
    std::vector<Rect> hazards;
    // The values are positions in supports and hazards. Sorting or changing those vectors after
    // index() makes the buckets point to the wrong entries.
    std::map<long, std::vector<size_t>> supportBuckets, hazardBuckets;
    // Filled by checkTutorial alone and empty for other rings; the ranges are in ring coordinates.
    std::vector<std::pair<double, double>> flightStretches;  // tutorial: gaps to fly over

    long bucket(double x) const { return static_cast<long>(std::floor(x / kBucket)); }

    // Each entry goes into every bucket that a hero touching it could be looked up from, so a
    // query reads one bucket. Platforms are numbered after sorting, so each bucket also lists the
    // higher tops first, which firstOver relies on.
    void index() {
        std::stable_sort(
            supports.begin(), supports.end(),
            [](const BoxObject& a, const BoxObject& b) { return a.box.top() > b.box.top(); });
        for (size_t i = 0; i < supports.size(); ++i) {
            const Box& b = supports[i].box;
            for (long k = bucket(b.x - kHeroHalf - 1); k <= bucket(b.right() + kHeroHalf + 1);
                 ++k) {
                supportBuckets[k].push_back(i);
            }
        }
        for (size_t i = 0; i < hazards.size(); ++i) {
            const Rect& r = hazards[i];
            for (long k = bucket(r.x - kHeroSize); k <= bucket(r.x + r.w + kHeroSize); ++k) {
                hazardBuckets[k].push_back(i);
            }
        }
    }

    /** The first platform the run's landing scan stops at for a hero at hx with feet at b, or
     * null: the first one he is over whose bottom is not above his feet. */
    const Box* firstOver(double hx, double b) const {
        auto it = supportBuckets.find(bucket(hx));
        if (it == supportBuckets.end()) return nullptr;
        for (size_t i : it->second) {
            const Box& c = supports[i].box;
            // The test is uneven on purpose of the scan: the centre must have passed the left
            // edge, while at the right edge the hero is still carried until half a body is beyond
            // it.
            if (c.right() > hx - kHeroHalf && c.x < hx && b >= c.y) return &c;
        }
        return nullptr;
    }

    double terrainTop(double x) const {
        for (const BoxObject& t : terrain) {
            // The range is half open, so where two cells touch the right one answers. Over a gap
            // no cell matches and the result is kNone.
            if (x >= t.box.x && x < t.box.right()) return t.box.top();
        }
        return kNone;
    }

    /** The height pickups and enemies are measured from: the ground, or over a gap the lower
     * of its two lips. */
    double reference(double x) const {
        // Between lips at 200 and 280 the answer is 200. Beyond the first or last cell only one
        // side exists and its top is used; with no terrain at all the result is kNone.
        const double top = terrainTop(x);
        if (top != kNone) return top;
        double left = kNone, right = kNone;
        for (const BoxObject& t : terrain) {
            if (t.box.right() <= x) left = t.box.top();
            if (t.box.x > x && right == kNone) right = t.box.top();
        }
        if (left == kNone) return right;
        if (right == kNone) return left;
        return std::min(left, right);
    }

    /** Whether a hero at hx with feet at b runs into the left face of a platform: his body
     * reaches past its edge while his centre is short of it and his feet are lower than its
     * top by more than `slack`, so the face holds him back. */
    bool hitsFace(double hx, double b, double slack) const {
        auto it = supportBuckets.find(bucket(hx + kHeroHalf));
        if (it == supportBuckets.end()) return false;
        for (size_t i : it->second) {
            const Box& c = supports[i].box;
            if (hx >= c.x || hx + kHeroHalf <= c.x) continue;
            // The second half lets a hero whose head is below the platform's bottom run under it.
            // With a top of 300 and a slack of 0.5, feet at 299.6 pass and feet at 299.4 are held
            // back.
            if (b < c.top() - slack && b + kHeroSize > c.y) return true;
        }
        return false;
    }

    bool touchesHazard(double hx, double b) const {
        auto it = hazardBuckets.find(bucket(hx));
        if (it == hazardBuckets.end()) return false;
        const Rect body{hx - kHeroHalf, b, kHeroSize, kHeroSize};
        // Unlike the body, the feet box starts at the hero's centre and is not centred on it; its
        // height is measured from the middle of the body.
        const Rect feet{hx, b + kHeroHalf + kFeetOffsetY, kFeetWidth, kFeetHeight};
        for (size_t i : it->second) {
            if (hazards[i].meets(body) || hazards[i].meets(feet)) return true;
        }
        return false;
    }
};

// The rectangles of an enemy that a clean pass must not touch (its body, its stomp strip and its
// side block); the bird moves and is checked by height instead.
void addHazards(World& w, const PointObject& e) {
    const EnemyInfo info = enemyInfo(e.name);
    const double cx = e.x, cy = e.y, W = info.w, H = info.h;
    switch (info.kind) {
        case 1:
            // The left third is left out: for a width of 90 the rectangle runs from cx - 15 to cx
            // + 45. Kind 3 leaves out a fifth in the same way.
            w.hazards.push_back({cx - W / 2 + W / 3, cy - H / 2, W - W / 3, H});
            break;
        case 2:
            // This kind adds no rectangle, so simulated jumps ignore it; checkEnemies tests its
            // height instead.
            break;
        case 3:
            w.hazards.push_back({cx - W / 2 + W / 5, cy - H / 2, W - W / 5, H});
            break;
        case 4:
            w.hazards.push_back({cx - W / 2 + 20, cy - H / 2, W - 10, H - H / 4});
            w.hazards.push_back({cx - W / 2, cy + H / 2 - 10, W - 10, 50});
            break;
        case 5:
            // The 200 px are added on top of the body for the whole time, so a jump counts as fair
            // only if it clears the enemy at any moment of its hop.
            w.hazards.push_back({cx - W / 2, cy - H / 2, W, H + 200});
            break;  // it hops 200
        case 6:
            w.hazards.push_back({cx - W / 2 + 10, cy + H / 2 + 10, W - 10, 30});
            w.hazards.push_back({cx - W / 2 - 10, cy - H / 2, 20, H});
            break;
        default:
            // Kinds without a case of their own end up here too, with a strip 20 px wide around
            // the left edge and another 30 px high on top.
            w.hazards.push_back({cx - W / 2 - 10, cy - H / 2, 20, H});
            w.hazards.push_back({cx - W / 2 + 30, cy + H / 2, W - 32, 30});
            break;
    }
}

World buildWorld(const Ring& ring, double speed) {
    World w;
    w.speed = speed;
    std::vector<const Segment*> line = ring.segments;
    // Stage and tutorial rings are run through once and get no copy, so their length is exactly
    // the sum of their segments.
    if ((ring.kind == RingKind::Endless || ring.kind == RingKind::Bonus) && !line.empty()) {
        line.push_back(line.front());
    }
    double offset = 0;
    for (const Segment* s : line) {
        // The cell is taken by value, so the shift leaves the segment itself untouched. With
        // segments 3840 px wide, a cell at 100 in the third one lands at 7680 + 100 = 7780.
        for (BoxObject c : s->cells) {
            c.box.x += offset;
            w.cells.push_back(c);
            if (isPlatformName(c.name)) {
                w.supports.push_back(c);
                // Any platform that reaches the bottom counts as terrain, blocks included; the
                // rest are floating and belong to supports alone.
                if (c.box.y <= 0.5) w.terrain.push_back(c);
            }
        }
        for (PointObject e : s->enemies) {
            e.x += offset;
            w.enemies.push_back(e);
            addHazards(w, e);
        }
        offset += s->width;
    }
    w.length = offset;
    // terrainTop, reference, obstacles and checkTerrain treat cells that follow each other in this
    // list as neighbours, so it has to be in order of x.
    std::stable_sort(w.terrain.begin(), w.terrain.end(),
                     [](const BoxObject& a, const BoxObject& b) { return a.box.x < b.box.x; });
    // Must be the last step, after all platforms and hazards have been added, because the buckets
    // store positions.
    w.index();
    return w;
}

std::vector<Obstacle> obstacles(const World& w) {
    std::vector<Obstacle> out;
    for (size_t i = 0; i + 1 < w.terrain.size(); ++i) {
        const Box& a = w.terrain[i].box;
        const Box& b = w.terrain[i + 1].box;
        if (b.x > a.right() + 0.5) {
            // The end lies one pixel past the far lip, so a landing has to be on the other side.
            // Ground ending at 1600 and going on at 1800 gives 1600 to 1801, "gap of 200 px".
            out.push_back(
                {a.right(), b.x + 1, "gap of " + std::to_string(int(b.x - a.right())) + " px"});
        } else if (b.top() > a.top() + 0.5) {
            // Only steps up need a jump; a step down is simply run off and adds nothing.
            out.push_back(
                {b.x, b.x + 1, "step of " + std::to_string(int(b.top() - a.top())) + " px"});
        }
    }
    for (size_t i = 0; i < w.enemies.size(); ++i) {
        const PointObject& e = w.enemies[i];
        if (enemyInfo(e.name).kind == 2) continue;
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        // A throwaway World that collects this one enemy's rectangles, so the extent comes from
        // the same shapes that the simulation tests.
        World one;
        addHazards(one, e);
        for (const Rect& r : one.hazards) {
            lo = std::min(lo, r.x);
            hi = std::max(hi, r.x + r.w);
        }
        // Widened by half a hero on both sides, because take-offs and landings are given as the
        // position of his centre.
        out.push_back({lo - kHeroHalf, hi + kHeroHalf, "\"" + e.name + "\""});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Obstacle& a, const Obstacle& b) { return a.start < b.start; });
    return out;
}

struct SimResult {
    bool ok = false;
    double landingX = 0;
};

// Plays one jump from x0 and succeeds only if its first landing is at or past needX. Ground
// missing under x0, a fall, a hazard, a platform's face or running out of ticks all give ok =
// false.
SimResult simulate(const World& w, double x0, const std::vector<JumpTick>& ticks, double needX) {
    const double b0 = w.terrainTop(x0);
    if (b0 == kNone) return {};
    const Box* start = w.firstOver(x0, b0);
    if (start == nullptr || start->top() > b0 + 0.5) return {};  // buried in a higher step
    const double v = pxPerTick(w.speed);
    for (size_t t = 0; t < ticks.size() && t < static_cast<size_t>(kMaxJumpTicks); ++t) {
        const double hx = x0 + static_cast<double>(t) * v;
        const double b = b0 + ticks[t].feet;
        // Half a body below the bottom of the screen means that he has fallen into a gap and no
        // landing can follow.
        if (b + kHeroHalf < 0) return {};
        if (w.touchesHazard(hx, b)) return {};
        // A face met with the feet below its top holds the hero back; the margin ahead keeps a
        // landing that only just makes the top from counting as fair.
        if (w.hitsFace(hx + kFaceMargin, b, kFaceTolerance)) return {};
        // Landing is tested on falling ticks only; otherwise a hero rising past a platform's top
        // would be stopped by it.
        if (ticks[t].falling) {
            const Box* s = w.firstOver(hx, b);
            if (s != nullptr && b <= s->top()) {
                // Coming down before the end of the obstacle fails the attempt; the simulation
                // does not chain a second jump from there.
                if (hx < needX) return {};
                return {true, hx};
            }
        }
    }
    return {};
}

bool insideFlight(const World& w, const Obstacle& o) {
    for (const auto& [a, b] : w.flightStretches) {
        if (o.start >= a - 1 && o.end <= b + 1) return true;
    }
    return false;
}

// Goes from left to right and picks for each obstacle the plan with the longest unbroken run of
// take-off ticks that work. That run is the player's window for the press. problems may be null
// when the caller only wants the jumps.
std::vector<PlannedJump> route(const World& w, std::vector<Finding>* problems,
                               const std::string& name) {
    std::vector<PlannedJump> jumps;
    const double v = pxPerTick(w.speed);
    double frontier = 400.0;
    const std::vector<JumpPlan> plans = standardPlans();
    std::vector<std::vector<JumpTick>> ticks;
    for (const JumpPlan& p : plans) ticks.push_back(heroJumpTicks(p));
    for (const Obstacle& o : obstacles(w)) {
        // The jump before has already carried the hero past this obstacle, for example two enemies
        // standing close together.
        if (o.end <= frontier) continue;
        if (insideFlight(w, o)) {
            frontier = std::max(frontier, o.end + 400);
            continue;
        }
        // Take-offs are tried from 80 ticks before the obstacle's end, about 868 px at 651.1 px/s,
        // but never before the previous landing.
        const double lo = std::max(frontier, o.end - 80 * v);
        // For a gap this reaches past the lip, where simulate finds no ground and fails, so the
        // extra points do not widen the window.
        const double hi = o.start + kHeroHalf;
        PlannedJump best;
        int bestLen = 0;
        for (size_t p = 0; p < plans.size(); ++p) {
            int run = 0, runStart = 0;
            std::vector<SimResult> results;
            for (double x0 = lo; x0 < hi; x0 += v)
                results.push_back(simulate(w, x0, ticks[p], o.end));
            // The loop goes one step past the results so that a run lasting to the final take-off
            // is closed and compared as well.
            for (int i = 0; i <= static_cast<int>(results.size()); ++i) {
                const bool ok = i < static_cast<int>(results.size()) && results[i].ok;
                if (ok) {
                    if (run == 0) runStart = i;
                    ++run;
                    continue;
                }
                // The strict comparison lets the earlier plan of standardPlans win a tie.
                if (run > bestLen) {
                    bestLen = run;
                    // The middle leaves the most room for error both ways: a run of 5 from index 4
                    // covers 4 to 8 and gives 6.
                    const int mid = runStart + run / 2;
                    best.takeoffX = lo + mid * v;
                    best.takeoffTop = w.terrainTop(best.takeoffX);
                    best.plan = plans[p];
                    best.landingX = results[mid].landingX;
                    best.windowTicks = run;
                }
                run = 0;
            }
        }
        if (bestLen < kMinWindowTicks) {
            if (problems) {
                add(*problems, "no-fair-jump",
                    name + ": no fair jump over the " + o.what + at(o.start) +
                        " (take-off window " + std::to_string(bestLen) + " ticks)",
                    o.start);
            }
            // Skips past the failed obstacle without recording a jump, so one impossible place
            // does not keep the later ones from being checked.
            frontier = o.end + 200;
            continue;
        }
        jumps.push_back(best);
        frontier = best.landingX;
    }
    return jumps;
}

void checkLayout(const Ring& ring, std::vector<Finding>& out) {
    if (ring.segments.empty()) {
        add(out, "no-segments", ring.name + ": no segments");
        return;
    }
    const double width = ring.segments.front()->width;
    for (const Segment* s : ring.segments) {
        if (std::abs(s->width - width) > 0.5) {
            add(out, "segment-width",
                ring.name + ": " + s->path + " is " + std::to_string(int(s->width)) +
                    " px wide, the ring's first segment " + std::to_string(int(width)));
        }
        if (std::abs(s->height - kSegmentHeight) > 0.5) {
            add(out, "segment-height", ring.name + ": " + s->path + " is not 720 px high");
        }
        for (const BoxObject& c : s->cells) {
            if (c.box.right() > s->width + 0.5 || c.box.x < -0.5) {
                add(out, "cell-outside-segment",
                    ring.name + ": " + s->path + ": a cell reaches out of the segment" +
                        at(c.box.x),
                    c.box.x);
                // One finding per segment is enough, since a misplaced column would otherwise
                // repeat it for each of its cells.
                break;
            }
        }
        double lastTop = std::numeric_limits<double>::infinity();
        for (const BoxObject& c : s->cells) {
            if (!isPlatformName(c.name)) continue;
            // index() sorts the platforms itself, so a wrong order in the segment would go unseen
            // by the simulation; this is the check that reports it.
            if (c.box.top() > lastTop + 0.5) {
                add(out, "platform-order",
                    ring.name + ": " + s->path + ": platform cells not listed higher first" +
                        at(c.box.x),
                    c.box.x);
                break;
            }
            lastTop = c.box.top();
        }
        for (const BoxObject& c : s->cells) {
            if (c.name == names::kGround && c.box.y <= 0.5 && c.box.top() < kMinGroundTop) {
                add(out, "ground-too-low",
                    ring.name + ": " + s->path + ": ground lower than " +
                        std::to_string(int(kMinGroundTop)) + " px" + at(c.box.x),
                    c.box.x);
            }
        }
    }
}

void checkFinish(const Ring& ring, std::vector<Finding>& out) {
    int count = 0;
    bool inLast = false;
    for (size_t i = 0; i < ring.segments.size(); ++i) {
        for (const BoxObject& c : ring.segments[i]->cells) {
            if (c.name != names::kFinish) continue;
            ++count;
            if (i + 1 == ring.segments.size()) inLast = true;
        }
    }
    const bool wantOne = ring.kind == RingKind::Stage || ring.kind == RingKind::Tutorial;
    // The place is looked at only when the count is right, and for stages alone; a tutorial may
    // have its finish line in any segment.
    if (wantOne && count != 1) {
        add(out, "finish-line-count",
            ring.name + ": " + std::to_string(count) + " finish lines, want exactly one");
    } else if (ring.kind == RingKind::Stage && !inLast) {
        add(out, "finish-line-place", ring.name + ": the finish line is not in the last segment");
    } else if (!wantOne && count != 0) {
        add(out, "finish-line-unwanted", ring.name + ": a finish line in a ring that has none");
    }
}

void checkTerrain(const Ring& ring, const World& w, std::vector<Finding>& out) {
    // The hero drops in at a fifth of the screen and the chaser with him.
    for (double x = 0; x < 1400; x += kTileSize) {
        if (w.terrainTop(x) == kNone) {
            add(out, "no-ground-at-start", ring.name + ": no ground under the start" + at(x), x);
            break;
        }
    }
    // Puts the second jump at tick 20, about the peak of the first; this plan sets the limit for
    // the width of gaps.
    const JumpPlan apex{20};
    for (size_t i = 0; i + 1 < w.terrain.size(); ++i) {
        const Box& a = w.terrain[i].box;
        const Box& b = w.terrain[i + 1].box;
        const double dh = b.top() - a.top();
        if (dh > kDoubleJumpPeak - 40) {
            add(out, "step-too-high",
                ring.name + ": step of " + std::to_string(int(dh)) +
                    " px is higher than a double jump climbs" + at(b.x),
                b.x);
        }
        const double gap = b.x - a.right();
        if (gap <= 0.5) continue;
        // A bonus ring must have no gap at all, so the width, bridge and chaser rules are skipped
        // once it is reported.
        if (ring.kind == RingKind::Bonus) {
            add(out, "bonus-gap", ring.name + ": a gap in a bonus segment" + at(a.right()),
                a.right());
            continue;
        }
        // A gap inside a flight stretch needs neither a jump nor a chaser marker, but it still has
        // to have a bridge.
        bool flown = false;
        for (const auto& [fa, fb] : w.flightStretches)
            flown = flown || (a.right() >= fa && b.x <= fb);
        if (!flown && gap > maxGapWidth(apex, dh, w.speed)) {
            add(out, "gap-too-wide",
                ring.name + ": gap of " + std::to_string(int(gap)) +
                    " px is wider than a double jump carries at " + std::to_string(int(w.speed)) +
                    " px/s" + at(a.right()),
                a.right());
        }
        bool bridged = false;
        for (const BoxObject& c : w.cells) {
            // One bridge cell has to span both lips by itself; two that meet in the middle do not
            // count.
            if (c.name == names::kBridge && c.box.x <= a.right() + 0.5 &&
                c.box.right() >= b.x - 0.5) {
                bridged = true;
            }
        }
        if (!bridged)
            add(out, "gap-without-bridge", ring.name + ": gap without a bridge" + at(a.right()),
                a.right());
        if (flown) continue;
        // A chaser marker before the lip that carries the chaser across.
        bool carried = false;
        for (const BoxObject& c : w.cells) {
            if (!isMarkerName(c.name) || isPlatformName(c.name)) continue;
            const double left =
                c.box.x - c.box.w / 2;  // the run tests markers centred on their point
            const double bottom = c.box.y - c.box.h / 2;
            const double trigger = left - kHeroHalf;  // chaser centre when its box meets the marker
            // The chaser must be set off no more than 320 px before the lip and before his centre
            // is half a body past it.
            if (trigger < a.right() - 320 || trigger >= a.right() + kHeroHalf) continue;
            // The marker has to overlap the band between the ground and one body height above it,
            // or a chaser running there would pass it by.
            if (bottom > a.top() + kHeroSize || bottom + c.box.h < a.top()) continue;
            const auto traj =
                c.name == names::kChaserFly ? chaserFlightTrajectory() : chaserJumpTrajectory();
            const double reach = chaserReach(traj, dh, w.speed);
            // With a lip at 1600, a far side at 1800 and a trigger at 1500, the reach must be more
            // than 310 px, 10 of them to spare. A reach of zero or less means that he does not get
            // up to the far side's height.
            if (reach > 0 && trigger + reach > b.x + 10) carried = true;
        }
        if (!carried)
            add(out, "gap-without-chaser-marker",
                ring.name + ": no chaser marker carries the chaser over the gap" + at(a.right()),
                a.right());
    }
    for (const BoxObject& s : w.supports) {
        if (s.box.y <= 0.5) continue;
        // Both limits for a floating platform are measured from the ground below its middle; above
        // a gap there is none and neither applies.
        const double under = w.terrainTop(s.box.x + s.box.w / 2);
        if (under != kNone && s.box.y < under + kHeroSize + 10) {
            add(out, "platform-too-low",
                ring.name + ": a platform too low to run under" + at(s.box.x), s.box.x);
        }
        if (under != kNone && s.box.top() - under > kDoubleJumpPeak - 40) {
            add(out, "platform-too-high",
                ring.name + ": a platform higher than a double jump climbs" + at(s.box.x), s.box.x);
        }
    }
}

void checkEnemies(const Ring& ring, const World& w, std::vector<Finding>& out) {
    if (ring.kind == RingKind::Bonus && !w.enemies.empty()) {
        add(out, "bonus-enemy", ring.name + ": enemies in a bonus segment");
    }
    for (const PointObject& e : w.enemies) {
        const EnemyInfo info = enemyInfo(e.name);
        if (info.kind == 2) {
            if (e.y < kBirdMinHeight) {
                add(out, "bird-dropped",
                    ring.name + ": bird lower than 360 px (the run drops it)" + at(e.x), e.x);
                continue;
            }
            double highest = kNone;
            // The bird moves, so the highest ground from 200 px before it to 1200 px after it
            // decides, not only the ground below its starting point.
            for (double x = e.x - 200; x <= e.x + 1200; x += kTileSize)
                highest = std::max(highest, w.terrainTop(x));
            // Its body starts 20 px below its centre; a single jump must pass under it.
            if (highest != kNone && e.y - 20 < highest + kHeroSize + kSingleJumpPeak + 10) {
                add(out, "bird-too-low",
                    ring.name + ": bird too low for a single jump to pass under" + at(e.x), e.x);
            }
            continue;
        }
        // An enemy's y is its centre. It stands if a platform under that centre has its top within
        // 1 px of the feet; over a gap no platform matches.
        const double feet = e.y - info.h / 2;
        bool standing = false;
        for (const BoxObject& s : w.supports) {
            if (e.x > s.box.x && e.x < s.box.right() && std::abs(s.box.top() - feet) <= 1.0)
                standing = true;
        }
        if (!standing)
            add(out, "enemy-not-standing",
                ring.name + ": \"" + e.name + "\" does not stand on the ground" + at(e.x), e.x);
    }
}

void checkPickups(const Ring& ring, std::vector<Finding>& out) {
    double offset = 0;
    // Passing the kind as Stage keeps buildWorld from appending the first segment again, so
    // w.length is one lap and a pickup beyond it is reported.
    const World w =
        buildWorld(Ring{ring.name, RingKind::Stage, ring.speed, ring.segments}, ring.speed);
    for (const Segment* s : ring.segments) {
        for (const PointObject& p : s->pickups) {
            const double x = p.x + offset;
            const double ref = w.reference(x);
            if (p.y > kScreenHeight - 20 || p.y < 20 || x < 0 || x > w.length) {
                add(out, "pickup-off-screen", ring.name + ": pickup off the screen" + at(x), x);
            } else if (ref != kNone && p.y < ref + 15) {
                add(out, "pickup-in-ground", ring.name + ": pickup in the ground" + at(x), x);
            }
        }
        offset += s->width;
    }
    if (ring.kind == RingKind::Stage) {
        const int total = totalPickups(ring);
        const int ordinary = ordinaryPickups(ring);
        if (total < kPickupBarMax) {
            add(out, "too-few-pickups",
                ring.name + ": only " + std::to_string(total) + " pickups (want " +
                    std::to_string(kPickupBarMax) + " for three stars)",
                -1, false);
        }
        // Asks for 40 more than two stars need, so that a player who misses some can still earn
        // them.
        if (ordinary < kTwoStarPickups + 40) {
            add(out, "too-few-ordinary-pickups",
                ring.name + ": only " + std::to_string(ordinary) +
                    " pickups within an ordinary run (want 241 for two stars)",
                -1, false);
        }
    }
    if (ring.kind == RingKind::Bonus) {
        for (const Segment* s : ring.segments) {
            if (s->pickups.size() < 150)
                add(out, "bonus-too-few-coins", ring.name + ": " + s->path + " has too few coins");
        }
    }
}

// Besides reporting, this adds each fly lesson to w.flightStretches, which is why the World is not
// const and why the call must come before the terrain and route checks.
void checkTutorial(const Ring& ring, World& w, std::vector<Finding>& out) {
    static const char* kHints[] = {"jump", "jump2", "fei", "fei1", "dj", "jn"};
    double offset = 0;
    bool flyHint = false;
    for (const Segment* s : ring.segments) {
        for (const BoxObject& h : s->hints) {
            bool known = false;
            for (const char* k : kHints) known = known || h.name == k;
            if (!known)
                add(out, "tutorial-unknown-hint", ring.name + ": unknown hint \"" + h.name + "\"");
            if (h.name != "fei") continue;
            flyHint = true;
            // The fly lesson, as the game ends it: from the hint until the hero is one body width
            // past the far side of the first gap after it; every gap in between is flown over and
            // the energy must last.
            const double start = offset + h.box.x;
            // If no gap follows the hint, this value stays; adding a body width then takes the end
            // past the segment and the lesson is reported.
            double farSide = offset + s->width;
            for (size_t i = 0; i + 1 < w.terrain.size(); ++i) {
                const Box& a = w.terrain[i].box;
                const Box& b = w.terrain[i + 1].box;
                if (a.right() > start && b.x > a.right() + 0.5) {
                    farSide = b.x;
                    break;
                }
            }
            const double end = farSide + kHeroSize;
            if (end > offset + s->width)
                add(out, "tutorial-fly-lesson",
                    ring.name + ": the fly lesson ends past its segment");
            // The slower speed makes the lesson last longer, so energy that is enough here is also
            // enough at a faster one.
            const double ticks = (end - start) / pxPerTick(std::min(ring.speed, kChapterOneSpeed));
            // Keeps 5 percent of a full bar in reserve: of about 383 ticks, some 364 may be used.
            if (ticks > flightTicks(kEnergyMax) * 0.95)
                add(out, "tutorial-fly-lesson",
                    ring.name + ": the fly lesson is longer than a full energy bar");
            if (w.terrainTop(end) == kNone || w.terrainTop(end + 400) == kNone) {
                add(out, "tutorial-fly-lesson",
                    ring.name + ": no ground where the fly lesson ends");
            }
            w.flightStretches.push_back({start, end});
        }
        offset += s->width;
    }
    if (!flyHint) add(out, "tutorial-fly-lesson", ring.name + ": the tutorial has no fly hint");
}

}  // namespace

std::vector<std::string> checkRing(const Ring& ring) {
    std::vector<std::string> texts;
    for (const Finding& f : findProblems(ring)) texts.push_back(f.text);
    return texts;
}

std::vector<Finding> findProblems(const Ring& ring) {
    std::vector<Finding> out;
    checkLayout(ring, out);
    // The layout check has already reported the empty ring, and the checks below have nothing to
    // work on.
    if (ring.segments.empty()) return out;
    checkFinish(ring, out);
    std::vector<double> speeds{ring.speed};
    // Faster scrolling changes jump lengths and take-off windows, so an endless ring must be fair
    // at its own speed and at this higher one.
    if (ring.kind == RingKind::Endless) speeds.push_back(kEndlessCheckSpeed);
    // The tutorial plays at whatever chapter the globals last named: check both speeds.
    if (ring.kind == RingKind::Tutorial) speeds = {kChapterOneSpeed, kBaseSpeed};
    for (double speed : speeds) {
        World w = buildWorld(ring, speed);
        const std::string name = speeds.size() > 1
                                     ? ring.name + " at " + std::to_string(int(speed)) + " px/s"
                                     : ring.name;
        // A copy with the speed in its name, so that findings from the two passes can be told
        // apart.
        Ring named = ring;
        named.name = name;
        if (ring.kind == RingKind::Tutorial) checkTutorial(named, w, out);
        checkTerrain(named, w, out);
        // Enemy positions do not depend on the speed, so this pass runs only at the ring's own
        // speed instead of repeating its findings.
        if (speed == ring.speed) checkEnemies(named, w, out);
        route(w, &out, name);
    }
    checkPickups(ring, out);
    for (Finding& f : humanProblems(ring, humanFigures(ring))) out.push_back(std::move(f));
    return out;
}

HumanFigures humanFigures(const Ring& ring) {
    HumanFigures f;
    if (ring.segments.empty()) return f;
    const World w = buildWorld(ring, ring.speed);
    const double v = pxPerTick(w.speed);
    std::vector<Obstacle> hazards;
    for (const Obstacle& o : obstacles(w)) hazards.push_back(o);
    for (const PointObject& e : w.enemies)
        if (enemyInfo(e.name).kind == 2) hazards.push_back({e.x - 60, e.x + 60, "bird"});
    std::stable_sort(hazards.begin(), hazards.end(),
                     [](const Obstacle& a, const Obstacle& b) { return a.start < b.start; });
    // One lap of the ring (endless worlds repeat their first segment to check the junction).
    double length = 0;
    for (const Segment* s : ring.segments) length += s->width;
    // Drops the hazards of the repeated first segment, which would otherwise be counted twice
    // against the length of a single lap.
    hazards.erase(std::remove_if(hazards.begin(), hazards.end(),
                                 [&](const Obstacle& o) { return o.start >= length; }),
                  hazards.end());
    f.hazards = static_cast<int>(hazards.size());
    const double minutes = length / w.speed / 60.0;
    f.hazardsPerMinute = minutes > 0 ? f.hazards / minutes : 0;

    // The hero's front at tick t from the start: the scroll plus his drift to his resting place.
    auto front = [&](int t) {
        // The drift to the right stops at the resting place, and half a body is added because his
        // front edge meets a hazard first.
        return t * v + std::min(kHeroRestX, kHeroStartX + t * kHeroDriftPerTick) + kHeroHalf;
    };
    const double restLead = (kScreenWidth - kHeroRestX - kHeroHalf) / w.speed;
    f.leadSeconds = restLead;
    // The large values mean "nothing measured", so a ring without hazards or gaps passes the lower
    // limits in humanProblems.
    f.firstSeconds = 1e9;
    f.afterGapSeconds = 1e9;
    f.spacingSeconds = 1e9;
    if (!hazards.empty()) {
        int t = 0;
        while (front(t) < hazards.front().start && t < 100000) ++t;
        f.firstSeconds = t / kTicksPerSecond;
        f.firstX = hazards.front().start;
        // Before he rests, the screen shows more ahead of him: the resting lead is the least.
    }
    const std::vector<PlannedJump> jumps = route(w, nullptr, ring.name);
    f.narrowestWindowTicks = 1e9;
    for (const PlannedJump& j : jumps)
        f.narrowestWindowTicks = std::min(f.narrowestWindowTicks, j.windowTicks);
    for (size_t i = 0; i + 1 < hazards.size(); ++i) {
        const Obstacle& a = hazards[i];
        const Obstacle& b = hazards[i + 1];
        // Overlapping hazards would give a negative distance and count as 0 s apart.
        const double spacing = std::max(0.0, b.start - a.end) / w.speed;
        if (spacing < f.spacingSeconds) {
            f.spacingSeconds = spacing;
            f.spacingX = b.start;
        }
        if (a.what.rfind("gap", 0) != 0) continue;
        // The landing of the jump over this gap, then the next hazard.
        for (const PlannedJump& j : jumps) {
            // Looks for the first jump that takes off before the gap and lands past its far lip;
            // the 1 takes back the pixel that obstacles() added to the end.
            if (j.takeoffX > a.start || j.landingX < a.end - 1) continue;
            const double after = (b.start - j.landingX - kHeroHalf) / w.speed;
            if (b.start > j.landingX && after < f.afterGapSeconds) {
                f.afterGapSeconds = after;
                f.afterGapX = b.start;
            }
            break;
        }
    }
    if (f.narrowestWindowTicks > 1e8) f.narrowestWindowTicks = 0;
    return f;
}

// Runs the enemy rules alone, without simulating a single jump, at the ring's own speed.
std::vector<Finding> enemyProblems(const Ring& ring) {
    std::vector<Finding> out;
    if (ring.segments.empty()) return out;
    const World w = buildWorld(ring, ring.speed);
    checkEnemies(ring, w, out);
    return out;
}

std::vector<Finding> humanProblems(const Ring& ring, const HumanFigures& f) {
    std::vector<Finding> out;
    if (ring.kind != RingKind::Stage && ring.kind != RingKind::Endless) return out;
    char buf[200];
    auto human = [&](const char* rule, const char* what, double got, double want, double x) {
        // The calls share one buffer, so each message is copied into a string before the next call
        // overwrites it.
        std::snprintf(buf, sizeof buf, "%s: %s %.2f s, want at least %.2f s", ring.name.c_str(),
                      what, got, want);
        add(out, rule, buf + (x >= 0 ? at(x) : std::string()), x);
    };
    // The small tolerance keeps a lead equal to the limit from failing through rounding.
    if (f.leadSeconds < kHumanLeadSeconds - 1e-9)
        human("human-lead", "a hazard is on the screen only", f.leadSeconds, kHumanLeadSeconds, -1);
    if (f.firstSeconds < kHumanCalmSeconds)
        human("human-calm-start", "the first hazard comes after", f.firstSeconds, kHumanCalmSeconds,
              f.firstX);
    if (f.afterGapSeconds < kHumanCalmSeconds)
        human("human-calm-landing", "a hazard follows a landing from a gap after",
              f.afterGapSeconds, kHumanCalmSeconds, f.afterGapX);
    if (ring.spaced && f.spacingSeconds < kHumanSpacingSeconds)
        human("human-spacing", "two hazards are apart by", f.spacingSeconds, kHumanSpacingSeconds,
              f.spacingX);
    return out;
}

std::vector<PlannedJump> planRoute(const Ring& ring, std::vector<Finding>* problems) {
    World w = buildWorld(ring, ring.speed);
    if (ring.kind == RingKind::Tutorial) {
        std::vector<Finding> ignored;
        // Called only to fill the flight stretches, so that route does not look for a jump over
        // gaps meant to be flown; its findings are dropped because findProblems reports them.
        checkTutorial(ring, w, ignored);
    }
    return route(w, problems, ring.name);
}

// One height per tick, measured from the take-off; add the jump's takeoffTop to get the height in
// the ring.
std::vector<double> routeHeights(const PlannedJump& jump) {
    return heroJumpTrajectory(jump.plan);
}

int totalPickups(const Ring& ring) {
    int n = 0;
    for (const Segment* s : ring.segments) n += static_cast<int>(s->pickups.size());
    return n;
}

int ordinaryPickups(const Ring& ring) {
    const World w =
        buildWorld(Ring{ring.name, RingKind::Stage, ring.speed, ring.segments}, ring.speed);
    int n = 0;
    double offset = 0;
    for (const Segment* s : ring.segments) {
        for (const PointObject& p : s->pickups) {
            const double ref = w.reference(p.x + offset);
            // Counts coins by their height above the local ground, not above the bottom of the
            // screen, so a coin on top of a step counts like one on flat ground.
            if (ref != kNone && p.y - ref <= kOrdinaryHeight) ++n;
        }
        offset += s->width;
    }
    return n;
}

}  // namespace assetgen::levels
