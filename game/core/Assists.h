#pragma once
// The assist options: saved in the settings (under "assists" in the
// key-value store), and settable for one program run from the command line.
//
//   game speed        70, 80, 90 or 100 %: the run's logic runs on that share
//                     of the frames, evenly spread; the step stays 1/60 s, so
//                     a run plays the same ticks, only more slowly
//   jump grace        0, 100 or 200 ms: after running off an edge the hero
//                     keeps his height that long before he falls, so a late
//                     jump still starts from the edge
//   jump buffer       0, 100 or 200 ms: a jump pressed with no jump left is
//                     kept that long and made when the hero lands
//   hold jump to fly  holding the jump button once the climb is over flies
//                     (as the fly button would) until it is released
//   reduce flashing   no blinking or flickering pictures (intro prompt, main
//                     menu signs, results decorations)
//   reduce shake      no shaking (stage stars, ranking prize)
//
// The first four change play: a run with any of them is "assisted", which
// its report and its results screen say, and its score stays off the daily
// ranking (its coins still count). The last two change only what is shown;
// a run's report lists them too.
//
// Ticks are run ticks (1/60 s of game time). Main thread.

#include <optional>
#include <string>
#include <vector>

struct Assists {
    static constexpr int kSpeeds[] = {100, 90, 80, 70};
    static constexpr int kWindowsMs[] = {0, 100, 200};

    int speedPercent = 100;
    int jumpGraceMs = 0;
    int jumpBufferMs = 0;
    bool holdJumpToFly = false;
    bool reduceFlashing = false;
    bool reduceShake = false;

    /// Any of the options that change play is on.
    bool changesPlay() const;
    bool any() const { return changesPlay() || reduceFlashing || reduceShake; }
    int graceTicks() const { return jumpGraceMs * 60 / 1000; }
    int bufferTicks() const { return jumpBufferMs * 60 / 1000; }

    /// "speed=80;grace=100;buffer=0;holdfly=1;flash=0;shake=0". Reading keeps
    /// the defaults for a missing or bad part (listed in `warnings`).
    std::string toText() const;
    static Assists fromText(const std::string& text, std::vector<std::string>* warnings);
    bool operator==(const Assists&) const = default;

    /// What the settings hold (defaults when nothing usable is stored).
    static Assists saved();
    /// Stores these as the settings.
    void save() const;
    /// The settings with this program run's overrides on top: what a run uses
    /// (the forced assists instead while some are forced).
    static Assists current();
    /// Makes current() return `a` (a recorded run played again uses the
    /// assists it was recorded with); null goes back to the settings.
    static void force(const Assists* a);

    /// The assists of the run played last (set when a run starts; its results read it).
    static const Assists& lastRun();
    static void setLastRun(const Assists& a);
};

/// Assists given on the command line for one program run (not saved).
struct AssistOverrides {
    bool none = false;  ///< start from no assists instead of the saved ones
    std::optional<int> speedPercent;
    std::optional<int> jumpGraceMs;
    std::optional<int> jumpBufferMs;
    bool holdJumpToFly = false;
    bool reduceFlashing = false;
    bool reduceShake = false;

    Assists applyTo(Assists base) const;
    /// Installs them for this process (Assists::current uses them).
    static void set(const AssistOverrides& o);
};
