// The run physics that level design rests on, and what follows from it.
//
// Every value here mirrors a rule of the game's run code; the level generator
// and its static checker use them to place gaps, steps, obstacles and pickups
// that can be passed. Units: pixels and ticks of 1/60 s; y grows upwards (the
// engine's view of a segment); speeds of the scroll are pixels per second.
//
// Derivations (gravity 1 px/tick², jump speed 20 px/tick):
//   * Jump: the entry tick sets the vertical speed to 20 without moving; each
//     following tick first subtracts gravity, then moves: +19, +18, ... +1, +0,
//     so the feet are 190 px up after 20 ticks. Tick 21 moves -1 and switches
//     to falling, whose entry tick sets -4 without moving; then -5, -6, ...
//     The feet are back below the take-off height on tick 38 (1 entry + 20
//     climbing + 1 + 1 entry + 16 falling ticks, see heroJumpTrajectory), so
//     the hero lands 38 ticks after the tap. Horizontal reach is the time in
//     the air times the scroll: 38 ticks are 412 px at 651.1 px/s (chapter
//     one) and 485 px at 766 px/s (chapters two and three, endless).
//   * Double jump tapped at the peak: a second climb of 190 px from there,
//     peak 380 px after ~41 ticks, back to the take-off height after ~66
//     ticks: ~716 px at 651.1 px/s, ~843 px at 766 px/s.
//   * The hero is 85 x 85 and stands on a cell while his centre is within
//     (cell x, cell right + 42.5): he may leave a ledge 42.5 px past its edge,
//     so a gap of width g needs g - 42.5 px of flight of his centre.
//   * Flight: +5.5 px/tick up to the screen ceiling (centre at 720 - 42.5),
//     2 energy to start, 0.256 per tick; 100 energy give 383 ticks of flight,
//     4156 px at 651.1 px/s, 4889 px at 766 px/s.
//   * The chaser's jump is always double: 15 px/tick at gravity 0.8 twice
//     (about 140 px each), then a fall that starts at +5: ~270 px high and
//     about 70 ticks long, ~890 px at 766 px/s. Its flight climbs 250 px in
//     25 ticks, hovers until 1 s after the marker, then falls.
#pragma once

#include <cstddef>
#include <vector>

namespace assetgen::levels {

// The scroll speed rule: 466 (background) + 300 (map) px/s at the start of a
// run; chapter one keeps 85 % of it; a sprint adds 1000.
inline constexpr double kBaseSpeed = 766.0;
inline constexpr double kChapterOneSpeed = 766.0 * 0.85;  // 651.1
inline constexpr double kSprintSpeed = 1000.0;
// An endless lap bonus: 5 % per finished lap beyond the first of the speed
// taken while the bonus stretch's closing sprint runs (766 + 1000).
inline constexpr double kLapBonusPerLap = (kBaseSpeed + kSprintSpeed) * 0.05;
// The fastest endless speed the designs are checked for (four laps of bonus).
inline constexpr double kEndlessCheckSpeed = kBaseSpeed + 4 * kLapBonusPerLap;

inline constexpr double kTicksPerSecond = 60.0;

// Hero (body box 85 x 85, position = centre).
inline constexpr double kHeroSize = 85.0;
inline constexpr double kHeroHalf = kHeroSize / 2.0;
inline constexpr double kGravity = 1.0;
inline constexpr double kJumpSpeed = 20.0;
inline constexpr double kFallEntrySpeed = -4.0;
inline constexpr double kSingleJumpPeak = 190.0;  // 19 + 18 + ... + 1
inline constexpr double kDoubleJumpPeak = 380.0;
inline constexpr double kFlightRisePerTick = 5.5;
inline constexpr double kScreenWidth = 1280.0;
inline constexpr double kScreenHeight = 720.0;
inline constexpr double kFlightCeilingCentre = kScreenHeight - kHeroHalf;
// Where the run's drift holds the hero on the screen (centre x): 0.36 of the width, so that what
// scrolls in at 766 px/s is on the screen a second before he meets it. He starts at a fifth of
// the width and drifts right by 1.5 px a tick.
inline constexpr double kHeroRestX = kScreenWidth * 0.36;
inline constexpr double kHeroStartX = kScreenWidth / 5.0;
inline constexpr double kHeroDriftPerTick = 1.5;

// A person's limits (the checker's human rules): every hazard on the screen this long before he
// meets it; nothing to meet this soon after a run's start, a landing from a gap or a revive;
// in chapter one and the first endless lap, hazards this far apart.
inline constexpr double kHumanLeadSeconds = 1.0;
inline constexpr double kHumanCalmSeconds = 1.5;
inline constexpr double kHumanSpacingSeconds = 0.8;
// The hero's feet rectangle: from his centre x, 55 wide; from 17 below the
// centre, 40 high (used for stomping).
inline constexpr double kFeetOffsetY = -kHeroSize / 5.0;
inline constexpr double kFeetWidth = kHeroSize - 30.0;
inline constexpr double kFeetHeight = 40.0;

// Energy (the HUD's bar, 0..100).
inline constexpr double kEnergyMax = 100.0;
inline constexpr double kFlightStartCost = 2.0;
inline constexpr double kFlightCostPerTick = 0.256;
inline constexpr double kFlightMinEnergy = 5.0;
inline constexpr double kRunGainPerTick = 0.08;  // without the role's energy bonus

// Chaser (85 x 85, position = centre).
inline constexpr double kChaserGravity = 0.8;
inline constexpr double kChaserJumpSpeed = 15.0;
inline constexpr double kChaserFallEntrySpeed = 5.0;
inline constexpr double kChaserFlightSpeed = 20.0;
inline constexpr int kChaserFlightHoldTicks = 60;

// Pickups: the pickup bar holds 420; 400 or more give three stars, 201 two.
inline constexpr int kThreeStarPickups = 400;
inline constexpr int kTwoStarPickups = 201;
inline constexpr int kPickupBarMax = 420;

// A bird below this height is dropped by the segment reader.
inline constexpr double kBirdMinHeight = 360.0;

// Fairness margins of the designs (the checker's limits).
// A jump must clear what it clears for a window of take-off positions at
// least this many ticks long.
inline constexpr double kMinWindowTicks = 4.0;
// The lowest ground top (the hero dies when his centre falls below 0).
inline constexpr double kMinGroundTop = 80.0;

/** Scroll pixels per tick at the given speed in px/s. */
constexpr double pxPerTick(double speed) {
    return speed / kTicksPerSecond;
}

/** How the player jumps: a single tap, or a second tap `secondTapTick` ticks after the first
 * (0: no second tap). */
struct JumpPlan {
    int secondTapTick = 0;
};

/** One tick of a jump: the feet's height above the take-off, and whether the hero is in the
 * falling state after that tick's motion (only then can he land). */
struct JumpTick {
    double feet = 0;
    bool falling = false;
};

/** The jump tick by tick (index 0 is the tap's own entry tick), until the feet are `floor` px
 * below the take-off height. */
std::vector<JumpTick> heroJumpTicks(const JumpPlan& plan, double floor = -400.0);

/** The feet's heights of heroJumpTicks. */
std::vector<double> heroJumpTrajectory(const JumpPlan& plan, double floor = -400.0);

/** The fair jumps the checker and the designs use: a single jump, and double jumps with the
 * second tap early, at the peak and late. */
std::vector<JumpPlan> standardPlans();

/** Horizontal distance the hero's centre covers from the tap until his feet come down through
 * `dh` px above the take-off height (dh may be negative); -1 when the plan never gets that
 * high. */
double heroReach(const JumpPlan& plan, double dh, double speed);

/** The widest gap (edge to edge, same height on both sides) passable with the plan at the
 * speed, with the window of take-off positions kept at least kMinWindowTicks long. */
double maxGapWidth(const JumpPlan& plan, double dh, double speed);

/** Height of the chaser's feet above its start at each tick after a jump marker (double jump,
 * then the fall), until `floor` px below the start. */
std::vector<double> chaserJumpTrajectory(double floor = -400.0);
/** The same after a flight marker (climb, hover until the timed fall, fall). */
std::vector<double> chaserFlightTrajectory(double floor = -400.0);
/** Horizontal distance the chaser covers from its marker until its feet come down through dh
 * above its start; -1 if it never gets that high. */
double chaserReach(const std::vector<double>& trajectory, double dh, double speed);

/** Ticks of flight a full bar allows (start cost included). */
constexpr double flightTicks(double energy) {
    return energy < kFlightMinEnergy ? 0.0 : (energy - kFlightStartCost) / kFlightCostPerTick;
}

}  // namespace assetgen::levels
