// The static level checker: the rules a ring of segments must keep that can
// be checked without playing it. The generator runs it on everything it
// writes and fails when it finds a problem.
//
// Rules (see Physics.h for the numbers):
//   * one ring, one segment width; the first segment has ground where the hero
//     drops in; ground tops not below kMinGroundTop; platform cells listed
//     higher tops first (the run takes the first cell under the hero);
//   * gaps not wider than a double jump carries at the ring's speed; steps
//     not higher than a double jump; and every gap, step and obstacle has a
//     take-off window of at least kMinWindowTicks for some jump (single, or
//     double with the second tap early, at the peak or late) that clears it
//     without touching anything and lands on ground;
//   * birds at least kBirdMinHeight high and above what a single jump reaches;
//     other enemies standing on the ground;
//   * pickups on the screen, above the ground; in a stage at least 420 of
//     them, at least 240 of them within a single jump of the running line;
//   * every gap has a bridge cell over it and a chaser marker that carries
//     the chaser across; bonus rings have no gaps and no enemies;
//   * a stage has exactly one finish line, in its last segment; the tutorial
//     exactly one; endless and bonus rings none.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/levels/Physics.h"
#include "tools/assetgen/levels/Segment.h"

namespace assetgen::levels {

enum class RingKind { Stage, Endless, Bonus, Tutorial };

struct Ring {
    std::string name;  // for messages, e.g. "stage 1-3"
    RingKind kind = RingKind::Stage;
    double speed = kBaseSpeed;  // the scroll speed the ring is played at
    std::vector<const Segment*> segments;
};

/** One jump of the planned route through a ring, in ring coordinates. */
struct PlannedJump {
    double takeoffX = 0;  // hero centre at the tap
    double takeoffTop = 0;
    JumpPlan plan;
    double landingX = 0;
    double windowTicks = 0;
};

/** The problems found; empty when the ring keeps every rule. */
std::vector<std::string> checkRing(const Ring& ring);

/** The route a fair player takes: one jump per obstacle (gap, step up, enemy), in the middle
 * of its take-off window. Obstacles without a fair jump are reported in `problems`. */
std::vector<PlannedJump> planRoute(const Ring& ring, std::vector<std::string>* problems);

/** Height of the hero's feet above the take-off at each tick of a plan (tick 0 = the tap). */
std::vector<double> routeHeights(const PlannedJump& jump);

/** Pickups within a single jump of the running line (an ordinary run collects them). */
int ordinaryPickups(const Ring& ring);
int totalPickups(const Ring& ring);

}  // namespace assetgen::levels
