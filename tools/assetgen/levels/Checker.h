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
//     exactly one; endless and bonus rings none;
//   * human rules for stages and endless rings (a person learns them, the
//     bot plays them anyway): each hazard on the screen kHumanLeadSeconds
//     before the hero meets it, none within kHumanCalmSeconds of the start or
//     of a landing from a gap (a revive is followed by a sprint that no hazard
//     harms), and in spaced rings hazards kHumanSpacingSeconds apart.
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
    // Hazards at least kHumanSpacingSeconds apart (chapter one, the first endless lap).
    bool spaced = false;
};

/** One broken rule. `x` is where, in pixels from the ring's left edge (segment i starts at the
 * sum of the widths before it), or negative when the rule is about the ring as a whole. */
struct Finding {
    std::string rule;  // a stable short name, e.g. "gap-too-wide"
    std::string text;  // what is wrong, starting with the ring's name
    double x = -1;
    /// Whether the rule is about winning or learning the ring (false: only about how many stars
    /// it can give, say).
    bool blocking = true;
};

/** The human figures of a ring at its speed (see the human rules in checkRing). A hazard is
 * whatever the hero must act on: a gap, a step up, an enemy. Times in seconds. */
struct HumanFigures {
    int hazards = 0;
    double hazardsPerMinute = 0;
    double narrowestWindowTicks = 0;  // the least take-off window of the planned route
    double leadSeconds = 0;           // the least time a hazard is on the screen before contact
    double firstSeconds = 0;          // from the start to the first contact
    double afterGapSeconds = 0;       // the least time from a landing over a gap to a contact
    double spacingSeconds = 0;        // the least time between two hazards
    // Where the figures above are met (ring px): the first hazard, the hazard after the closest
    // landing from a gap, the second of the two closest hazards.
    double firstX = -1, afterGapX = -1, spacingX = -1;
};
HumanFigures humanFigures(const Ring& ring);
/** The enemy rules alone (birds high enough, the others standing on the ground). */
std::vector<Finding> enemyProblems(const Ring& ring);
/** The human rules broken by a ring with these figures (stages and endless rings). */
std::vector<Finding> humanProblems(const Ring& ring, const HumanFigures& f);

/** One jump of the planned route through a ring, in ring coordinates. */
struct PlannedJump {
    double takeoffX = 0;  // hero centre at the tap
    double takeoffTop = 0;
    JumpPlan plan;
    double landingX = 0;
    double windowTicks = 0;
};

/** The problems found; empty when the ring keeps every rule. */
std::vector<Finding> findProblems(const Ring& ring);
/** The texts of findProblems. */
std::vector<std::string> checkRing(const Ring& ring);

/** The route a fair player takes: one jump per obstacle (gap, step up, enemy), in the middle
 * of its take-off window. Obstacles without a fair jump are reported in `problems`. */
std::vector<PlannedJump> planRoute(const Ring& ring, std::vector<Finding>* problems);

/** Height of the hero's feet above the take-off at each tick of a plan (tick 0 = the tap). */
std::vector<double> routeHeights(const PlannedJump& jump);

/** Pickups within a single jump of the running line (an ordinary run collects them). */
int ordinaryPickups(const Ring& ring);
int totalPickups(const Ring& ring);

}  // namespace assetgen::levels
