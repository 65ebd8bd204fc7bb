#pragma once
// The `param` JSON of GameOver and CheckpointOver, parsed strictly: exactly the keys the game
// writes, integers where it writes integers, nothing else (GameOver's "assists" may be left out).
// Anything else is refused whole.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumba::server {

struct GoodCount {
    int goodId = 0;
    long long number = 0;
};
struct TaskCount {
    long long taskId = 0;
    long long currentN = 0;
};

struct RunReport {
    std::vector<GoodCount> goods;
    std::vector<TaskCount> tasks;
    long long fraction = 0, distance = 0;  // endless only
    long long money = 0, meat = 0, resurrection = 0;
    std::string bigCheck;  // stage only
    long long smallCheck = 0, checkLevel = 0;
    bool assists = false;  // endless only, optional: played with assists that change play
};

/// nullopt when the text is not a report of the given kind.
std::optional<RunReport> parseRunReport(const std::string& text, bool stage);

}  // namespace lumba::server
