#pragma once
// The lumba command line, parsed into LaunchOptions.
//
// Options are read from left to right; one given twice keeps its last value.
// Unknown options, missing or malformed values give an error text (the
// program prints it and exits with code 2); nothing is half-applied.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/Log.h"

namespace desktop {

struct LaunchOptions {
    bool help = false;
    bool headless = false;
    std::optional<uint64_t> frames;  ///< steps to run (headless default: kDefaultHeadlessFrames)
    std::string screenshot;          ///< PNG written after step `screenshotAt`
    uint64_t screenshotAt = 1;
    std::string assetDir;  ///< "" = the build's asset folder, else the installed content
    std::string dataDir;   ///< "" = $XDG_DATA_HOME/lumba or ~/.local/share/lumba
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    eng::WindowRenderer renderer = eng::WindowRenderer::Auto;
    bool mute = false;
    eng::LogLevel logLevel = eng::LogLevel::Warning;  ///< what reaches stderr (--log-level)
    // Game options (read by the game's delegate).
    std::string serverUrl;  ///< "" = the embedded server
    std::string mode;       ///< "", "endless", "stage" or "tutorial"
    int chapter = 0;        ///< --stage C-S, from 1 (0 = not given)
    int stage = 0;
    int theme = 0;  ///< --sequence T-N: endless theme and sequence, from 1 (0 = drawn)
    int sequence = 0;
    std::optional<uint64_t> seed;
    bool autoplay = false;
    std::vector<std::string> maps;       ///< --map: a stage of these segments, in order
    std::vector<std::string> checkMaps;  ///< --check-map: check these segments and exit
    std::string report;                  ///< JSON summary file, written at exit
    std::string script;                  ///< file of timed inputs (engine/input/InputScript.h)
    std::string shotList;    ///< appended with "PICTURE<TAB>screen name" for each picture
    std::string frameStats;  ///< window only: JSON drawing figures, written at exit
    // Assists for this program run (game/core/Assists.h), over the saved ones.
    bool noAssists = false;         ///< --no-assists: start from none
    std::optional<int> gameSpeed;   ///< --game-speed 70|80|90|100
    std::optional<int> jumpGrace;   ///< --jump-grace 0|100|200 (ms)
    std::optional<int> jumpBuffer;  ///< --jump-buffer 0|100|200 (ms)
    bool holdJumpToFly = false;
    bool reduceFlashing = false;
    bool reduceShake = false;
};

constexpr uint64_t kDefaultHeadlessFrames = 3600;

struct ParseResult {
    LaunchOptions options;
    std::string error;  ///< empty when the command line is valid
};

ParseResult parseOptions(const std::vector<std::string>& args);
ParseResult parseOptions(int argc, const char* const* argv);
/// The --help text: every option with its value and what it does.
std::string usageText();

/// Asset folder to use: the option; for a program inside the build tree the
/// build's folder when it exists; else the installed content
/// (desktop/ContentLookup.h); else "./assets".
std::string resolveAssetDir(const LaunchOptions& o);
/// Data folder to use: the option, else the XDG data folder.
std::string resolveDataDir(const LaunchOptions& o);

}  // namespace desktop
