#pragma once
// A replay: what reproduces one run of the game, and what that run reached.
// The file format is described in docs/replays.md; this is its in-memory
// form and its reading and writing.
//
// The run is deterministic: its seed, what it was started with (`start`)
// and the touches it heard, frame by frame, make it again. Frames are the
// run's own frames: frame 1 is the first frame the run scene was running,
// whatever the program did before it (login, menus).
//
// Reading checks the shape of everything and refuses, with a message, a file
// of another format version, a damaged or truncated one and one whose inputs
// are out of order; it does not check the game version or the content (the
// player does, see ReplayPlayer.h), so that the message can name them.

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/Assists.h"

struct ReplayInput {
    /// A touch, or a paid revive (the server's answer to one arrives some
    /// frames after the tap that asked for it: the replay plays the answer).
    enum class Phase : uint8_t { Began, Moved, Ended, Cancelled, Revive };
    /// Run frame from 1 it enters, before the run's logic of that frame.
    uint64_t frame = 0;
    /// It came during the frame's update (a bot's finger), not before the
    /// frame was stepped (the platform's input, a server reply). Timers a
    /// handler starts before the step run in that frame, during it from the next.
    bool duringFrame = false;
    Phase phase = Phase::Began;
    int touch = 0;           ///< touch id (0 the pointer)
    float x = 0.f, y = 0.f;  ///< design pixels, origin bottom left (the dispatcher's points)
    bool operator==(const ReplayInput&) const = default;
};

/// The profile values and settings the run reads when it starts.
struct ReplayStart {
    struct Role {
        int id = 0;
        int level = 0;
        float magnet = 0.f;  ///< RoleInfo citie
        int energy = 0;      ///< cnl
        int goldCrit = 0;    ///< jbbj
        float sprint = 0.f;  ///< chongci
        bool operator==(const Role&) const = default;
    };
    struct Pet {
        int id = 0;
        int level = 0;
        bool owned = false;
        int stars = 0;
        bool operator==(const Pet&) const = default;
    };
    struct Good {
        int id = 0;
        int number = 0;
        bool operator==(const Good&) const = default;
    };
    int role = 1;  ///< role in use, from 1
    int pet = 1;   ///< pet taken, id from 1
    std::vector<Role> roles;
    Role roleRecord;  ///< the role record the results' bonuses read
    std::vector<Pet> pets;
    std::vector<Good> goods;
    std::array<int, 5> loadout{-1, -1, -1, -1, -1};  ///< items taken (GameGlobal shopList)
    int diamonds = 0;
    int bestScore = 0;
    int lotteryKind = 0;  ///< the ready screen's lottery result for this run
    int lotteryValue = 0;
    float lapBonusSpeed = 0.f;  ///< px/s an endless run keeps from the last one
    Assists assists;
    bool operator==(const ReplayStart&) const = default;
};

struct Replay {
    static constexpr int kFormatVersion = 1;
    static constexpr const char* kFormatName = "lumba-replay";

    std::string gameVersion;  ///< the game that recorded it
    std::string content;      ///< fingerprint of the content it read (ReplayContent.h)
    std::string mode;         ///< "endless" or "stage"
    int chapter = -1;         ///< GkInfo::currentDGk when the run started (stage: 0 to 2)
    int stage = -1;           ///< GkInfo::currentXGK (stage: from 1)
    int theme = 0;            ///< endless: the sequence the run was told to play (0: drawn)
    int sequence = 0;
    uint32_t seed = 0;
    /// The program gave the run up at the hero's death (nobody was there to
    /// revive): the player does the same.
    bool givesUpAtDeath = false;
    ReplayStart start;
    std::vector<ReplayInput> inputs;  ///< in frame order
    uint64_t runFrames = 0;           ///< run frames recorded
    /// What the run reached: its entry of the program's report (GameReport.h).
    nlohmann::ordered_json outcome = nlohmann::ordered_json::object();

    /// The final score the results screen showed, else the run's score (-1: none).
    int64_t finalScore() const;
};

/// The file text of `r`.
std::string writeReplay(const Replay& r);
/// Reads a replay file's text. False, with a message for the player in
/// `error`, when it is not a whole, well-formed replay of this format version.
bool readReplay(const std::string& text, Replay& out, std::string& error);
/// Reads `path` (false with `error` when it cannot be read or is not a replay).
bool loadReplay(const std::string& path, Replay& out, std::string& error);
