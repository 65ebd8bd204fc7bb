#pragma once
// The bot's forecast of the hero: a copy of the run's per-tick rules for the
// hero alone (his state machine and vertical physics, the drift, the landing
// scan, stomps, walls, harmful contacts, thrown items and the finish line),
// run ahead on a snapshot of what a player sees on the screen: the segments'
// cells, the obstacles and the props at their current places.
//
// It is an estimate, never the truth: the bot only uses it to choose when to
// touch the jump and fly buttons; the run itself is played by the run scene.
// Units as in the run: positions in screen pixels (y up), speeds per tick.

#include <vector>

#include "engine/base/Types.h"

class GameScene;

/// One input schedule to try, in ticks from now.
struct Plan {
    int jumpAt = -1;       ///< tap the jump button at this tick (-1 none)
    int jump2At = -1;      ///< a second tap (-1 none)
    int flyAt = -1;        ///< press the fly button at this tick (-1 none)
    int releaseAt = -1;    ///< release the fly button (-1: keep holding)
    bool holding = false;  ///< the fly button is held at tick 0
};

class HeroForecast {
public:
    static constexpr int kHorizon = 120;  ///< ticks looked ahead (2 s)

    /// Reads the run as it stands at the start of a tick; false when there is
    /// nothing to forecast (no hero, paused, ended).
    bool snapshot(GameScene* run);
    /// Ticks the hero survives under `plan` (kHorizon when he is still fine
    /// at the end, or reaches the finish line).
    int survive(const Plan& plan) const;

    float energy() const { return energy_; }
    int jumpCount() const { return jumpCount_; }
    /// The jump and fly buttons are on the screen (the tutorial brings them in late).
    bool canJump() const { return canJump_; }
    bool canFly() const { return canFly_; }

private:
    struct Box {
        eng::Rect r;
        float vx = 0;        ///< extra x per tick after the hover (a swooping bird)
        int hoverFrom = -1;  ///< a bird: ticks from now its hover starts (-1: not a bird)
        int hoverTo = -1;    ///< ... and its swoop
    };
    struct Stomp {
        eng::Rect top;
        float bounce = 20;  ///< vertical speed given
        bool mushroom = false;
        int wall = -1;   ///< index of its block strip in walls_
        eng::Rect body;  ///< the flower's body (kills), empty for others
        bool flower = false;
    };
    struct Platform {
        float x, y, w, h;  ///< on screen at tick 0
    };
    struct Segment {
        float x, width;
        std::vector<Platform> platforms;
        std::vector<float> finish;  ///< finish-line x at tick 0
    };

    std::vector<Segment> segments_;
    std::vector<Box> harmful_;
    std::vector<Stomp> stomps_;
    std::vector<eng::Rect> walls_;
    std::vector<eng::Rect> throwables_;
    float scroll_ = 0;  ///< px per tick
    float x_ = 0, y_ = 0, vy_ = 0, w_ = 85, h_ = 85;
    int state_ = 0, pre_ = 0, jumpCount_ = 0;
    float driftSpeed_ = 0;
    bool sprint_ = false, safe_ = false, level_ = false, throwing_ = false;
    float energy_ = 0;
    bool canJump_ = true, canFly_ = true;
    float ceiling_ = 720;
    float half_ = 640;
};
