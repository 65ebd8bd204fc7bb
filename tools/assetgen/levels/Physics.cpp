/*
 * Steps the hero's and the chaser's vertical motion one tick at a time and turns the resulting
 * heights into horizontal distances. The index into a trajectory is the tick number, so reach is
 * that index times the scroll per tick. Entry ticks change speed without moving, yet still take a
 * slot; dropping them would shorten each reach.
 */
#include "tools/assetgen/levels/Physics.h"

namespace assetgen::levels {
using std::size_t;

namespace {

// The hero's vertical states as the jump rules move him.
enum class Phase { Climb, FallEntry, Fall };

}  // namespace

// The floor must be below 0, or the loop never starts and only the entry tick returns. The last
// tick is the first at or below the floor.
std::vector<JumpTick> heroJumpTicks(const JumpPlan& plan, double floor) {
    std::vector<JumpTick> ticks{{0.0, false}};  // tick 0: the jump's entry, no motion
    double y = 0.0;
    double vy = kJumpSpeed;
    Phase phase = Phase::Climb;
    for (int tick = 1; tick < 1000 && y > floor; ++tick) {
        if (plan.secondTapTick > 0 && tick == plan.secondTapTick) {
            // The second jump's entry: speed back to 20, no motion this tick.
            vy = kJumpSpeed;
            phase = Phase::Climb;
        } else if (phase == Phase::Climb) {
            vy -= kGravity;
            y += vy;
            if (vy < 0) phase = Phase::FallEntry;
        } else if (phase == Phase::FallEntry) {
            vy = kFallEntrySpeed;
            phase = Phase::Fall;
        } else {
            vy -= kGravity;
            y += vy;
        }
        // Tested after the phase change, so tick 21, which moves by -1, already counts as falling,
        // while tick 20, which moves by 0, does not.
        ticks.push_back({y, phase != Phase::Climb});
    }
    return ticks;
}

std::vector<double> heroJumpTrajectory(const JumpPlan& plan, double floor) {
    std::vector<double> heights;
    for (const JumpTick& t : heroJumpTicks(plan, floor)) heights.push_back(t.feet);
    return heights;
}

// In order: single, peak, early, late. Taps at ticks 12 and 28 both catch the feet at 154 px, one
// rising and one falling, so both top out at 344.
std::vector<JumpPlan> standardPlans() {
    return {{0}, {20}, {12}, {28}};
}

double heroReach(const JumpPlan& plan, double dh, double speed) {
    const std::vector<double> heights = heroJumpTrajectory(plan);
    // The hero can land only while falling, that is after the last climb.
    size_t peak = 0;
    for (size_t t = 0; t < heights.size(); ++t) {
        // Ties take the later tick. A single jump is at 190 on ticks 19 and 20; stopping at 19
        // would let a 190 px step count as landed while still climbing.
        if (heights[t] >= heights[peak]) peak = t;
    }
    if (heights[peak] < dh) return -1.0;
    for (size_t t = peak + 1; t < heights.size(); ++t) {
        if (heights[t] <= dh) return static_cast<double>(t) * pxPerTick(speed);
    }
    return -1.0;
}

double maxGapWidth(const JumpPlan& plan, double dh, double speed) {
    const double reach = heroReach(plan, dh, speed);
    if (reach < 0) return -1.0;
    // Leaving late adds half a body, and the window takes four ticks of scroll. A single jump at
    // 766 px/s on level ground gives 485.1 + 42.5 - 51.1, about 476.5 px.
    return reach + kHeroHalf - kMinWindowTicks * pxPerTick(speed);
}

std::vector<double> chaserJumpTrajectory(double floor) {
    std::vector<double> heights{0.0};
    double y = 0.0;
    double vy = kChaserJumpSpeed;
    int climbsLeft = 2;  // the first jump, then the second one from its peak
    bool entry = false;
    bool falling = false;
    for (int tick = 1; tick < 1000 && y > floor; ++tick) {
        if (entry) {
            vy = climbsLeft > 0 ? kChaserJumpSpeed : kChaserFallEntrySpeed;
            if (climbsLeft == 0) falling = true;
            entry = false;
        } else {
            vy -= kChaserGravity;
            y += vy;
            // Without the falling test, the fall's own turn to negative speed would trigger
            // another entry and reset the speed to +5 again and again.
            if (!falling && vy < 0) {
                --climbsLeft;
                entry = true;
            }
        }
        heights.push_back(y);
    }
    return heights;
}

std::vector<double> chaserFlightTrajectory(double floor) {
    std::vector<double> heights{0.0};
    double y = 0.0;
    double vy = kChaserFlightSpeed;
    for (int tick = 1; tick < 1000 && y > floor; ++tick) {
        if (tick <= kChaserFlightHoldTicks) {
            vy -= kChaserGravity;
            // Speed keeps dropping during the hover, but height holds once it is no longer
            // positive. The reset after the hold discards that built-up speed.
            if (vy > 0) y += vy;
        } else if (tick == kChaserFlightHoldTicks + 1) {
            vy = kChaserFallEntrySpeed;
        } else {
            vy -= kChaserGravity;
            y += vy;
        }
        heights.push_back(y);
    }
    return heights;
}

// Same search as heroReach, but on a trajectory the caller supplies, so it serves both jump and
// flight.
double chaserReach(const std::vector<double>& trajectory, double dh, double speed) {
    size_t peak = 0;
    for (size_t t = 0; t < trajectory.size(); ++t) {
        if (trajectory[t] >= trajectory[peak]) peak = t;
    }
    if (trajectory[peak] < dh) return -1.0;
    for (size_t t = peak + 1; t < trajectory.size(); ++t) {
        if (trajectory[t] <= dh) return static_cast<double>(t) * pxPerTick(speed);
    }
    return -1.0;
}

}  // namespace assetgen::levels
