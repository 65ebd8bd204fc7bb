/*
 * Turns the command line into LaunchOptions and works out which content and data folders to use.
 * defineOptions is the single table of options: parseOptions runs it against the result it
 * returns, usageText against a throwaway one, so the help text and the parser cannot drift apart.
 * Values are checked one by one as CLI11 meets them; rules that tie options together are checked
 * after the whole line has been read. A failure comes back as text in ParseResult::error with the
 * options set back to their defaults. In both resolve functions an explicit folder option wins.
 */
#include "desktop/Options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "desktop/ContentLookup.h"

namespace desktop {
namespace {
// The whole text must be digits: from_chars stops at the first character it cannot use, so "12a"
// leaves `end` short of the text's end and is refused. So are an empty text, a sign and a number
// too large for 64 bits.
bool parseUint(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Works like parseUint but accepts a leading minus; a plus still fails, since from_chars does not
// read one. Lower and upper limits are left to the callers.
bool parseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

/// "AsepB" with both halves whole numbers.
bool parsePair(const std::string& text, char sep, int& a, int& b) {
    // Splits at the first separator, so with '-' the first number cannot be negative: "-1-3" has
    // nothing before the dash and fails. "1--3" does parse, as 1 and -3, which is why callers
    // check the lower bounds too. `a` may already be written when the second half fails, so
    // callers pass temporaries.
    const size_t at = text.find(sep);
    return at != std::string::npos && parseInt(text.substr(0, at), a) &&
           parseInt(text.substr(at + 1), b);
}

/// An option with one value, handed to `apply` as it is read (left to right,
/// so a repeated option keeps its last value). A missing or empty value, or
/// one `apply` refuses, fails with "NAME needs WHAT".
void addValue(CLI::App& app, const std::string& name, const std::string& valueName,
              const std::string& help, const std::string& what,
              std::function<bool(const std::string&)> apply) {
    // The lambda owns copies of the name, the message and `apply` because CLI11 keeps it and calls
    // it during the parse, after this function has returned. Throwing stops the parse, and
    // parseOptions turns the exception into its error text.
    auto check = [name, what, apply = std::move(apply)](const std::string& v) {
        if (v.empty() || !apply(v)) throw CLI::ValidationError(name + " needs " + what);
    };
    // trigger_on_parse runs `check` at each occurrence instead of once at the end. That gives a
    // repeated option its last value and lets --map and --check-map collect a list.
    app.add_option_function<std::string>(name, check, help)
        ->type_name(valueName)
        ->expected(0, 1)  // a missing value reaches `check` as "" and gets its message
        ->trigger_on_parse();
}

/// Declares every option on `app`, writing into `o`; `haveAt` records --at.
void defineOptions(CLI::App& app, LaunchOptions& o, bool& haveAt) {
    app.set_help_flag();  // --help is an option like the others; main prints usageText()
    app.allow_extras();   // unknown arguments are reported by parseOptions
    app.get_formatter()->column_width(26);
    // The setters made here hold a reference to their field, as the lambdas below hold `o` and
    // `haveAt`, so those objects must stay alive until the parse is over.
    auto string = [](std::string& out) {
        return [&out](const std::string& v) {
            out = v;
            return true;
        };
    };

    app.add_flag("-h,--help", o.help, "show this text");
    app.add_flag("--headless", o.headless,
                 "no window and no sound; steps frames as fast as possible");
    addValue(app, "--frames", "N", "stop after N frames of 1/60 s (headless default 3600)",
             "a positive whole number", [&o](const std::string& v) {
                 uint64_t n = 0;
                 if (!parseUint(v, n) || n == 0) return false;
                 o.frames = n;
                 return true;
             });
    addValue(app, "--screenshot", "FILE", "write a 1280x720 PNG of the frame given by --at",
             "a file name", string(o.screenshot));
    addValue(app, "--at", "FRAME", "frame for --screenshot (default 1)", "a positive frame number",
             [&o, &haveAt](const std::string& v) {
                 uint64_t n = 0;
                 if (!parseUint(v, n) || n == 0) return false;
                 o.screenshotAt = n;
                 // screenshotAt starts at 1, so its value cannot show whether --at was given;
                 // parseOptions needs this flag for its check against --screenshot.
                 haveAt = true;
                 return true;
             });
    addValue(app, "--assets", "DIR",
             "content folder (default: the build's, else the installed one)", "a folder",
             string(o.assetDir));
    addValue(app, "--data-dir", "DIR", "player data folder (default ~/.local/share/lumba)",
             "a folder", string(o.dataDir));
    addValue(app, "--window", "WxH", "window size in pixels (default 1280x720)",
             "WIDTHxHEIGHT, e.g. 1280x720 (64 to 16384 each)", [&o](const std::string& v) {
                 int w = 0, h = 0;
                 // Both sizes are checked before either is stored: "1280x32" fails on the height
                 // and changes neither field.
                 if (!parsePair(v, 'x', w, h) || w < 64 || h < 64 || w > 16384 || h > 16384)
                     return false;
                 o.windowWidth = w;
                 o.windowHeight = h;
                 return true;
             });
    app.add_flag("--fullscreen", o.fullscreen, "fill the screen");
    addValue(app, "--renderer", "WHO",
             "auto|gpu|cpu: what draws the window (default auto: the CPU where there is no GPU)",
             "\"auto\", \"gpu\" or \"cpu\"", [&o](const std::string& v) {
                 if (v == "auto")
                     o.renderer = eng::WindowRenderer::Auto;
                 else if (v == "gpu")
                     o.renderer = eng::WindowRenderer::Gpu;
                 else if (v == "cpu")
                     o.renderer = eng::WindowRenderer::Cpu;
                 else
                     return false;
                 return true;
             });
    app.add_flag("--mute", o.mute, "no sound");
    addValue(app, "--log-level", "LEVEL",
             "error|warning|info|debug: what is logged on stderr (default warning)",
             "error, warning, info or debug",
             [&o](const std::string& v) { return eng::parseLogLevel(v, o.logLevel); });
    addValue(app, "--server", "URL", "game server (default: the embedded one)", "a URL",
             string(o.serverUrl));
    addValue(app, "--mode", "MODE", "endless|stage|tutorial: start a run directly",
             "\"endless\", \"stage\" or \"tutorial\"", [&o](const std::string& v) {
                 if (v != "endless" && v != "stage" && v != "tutorial") return false;
                 o.mode = v;
                 return true;
             });
    addValue(app, "--stage", "C-S", "chapter and stage, from 1",
             "CHAPTER-STAGE, e.g. 1-3 (both from 1)", [&o](const std::string& v) {
                 int c = 0, s = 0;
                 if (!parsePair(v, '-', c, s) || c < 1 || s < 1) return false;
                 o.chapter = c;
                 o.stage = s;
                 return true;
             });
    addValue(app, "--sequence", "T-N", "endless theme and sequence, from 1",
             "THEME-SEQUENCE, e.g. 2-4 (both from 1)", [&o](const std::string& v) {
                 int t = 0, n = 0;
                 if (!parsePair(v, '-', t, n) || t < 1 || n < 1) return false;
                 o.theme = t;
                 o.sequence = n;
                 return true;
             });
    addValue(app, "--seed", "N", "seed of the run's randomness", "a whole number",
             [&o](const std::string& v) {
                 uint64_t n = 0;
                 // Unlike --frames, 0 is accepted here; the optional tells a seed of 0 apart from
                 // no seed.
                 if (!parseUint(v, n)) return false;
                 o.seed = n;
                 return true;
             });
    app.add_flag("--autoplay", o.autoplay, "the bot plays");
    addValue(app, "--map", "FILE.tmx",
             "play a stage of these segments in order (repeat it; with --mode stage)",
             "a .tmx file", [&o](const std::string& v) {
                 // Appends where most options overwrite, so "--map a.tmx --map b.tmx" gives a
                 // stage of a.tmx followed by b.tmx. The files are not opened here; runProgram
                 // reads them before the game starts.
                 o.maps.push_back(v);
                 return true;
             });
    addValue(app, "--check-map", "FILE.tmx",
             "check that a stage of these segments (repeat it) can be won and learned, then exit",
             "a .tmx file", [&o](const std::string& v) {
                 o.checkMaps.push_back(v);
                 return true;
             });
    addValue(app, "--script", "FILE", "play a file of timed inputs (format in the README)",
             "a file name", string(o.script));
    addValue(app, "--report", "FILE", "write a JSON summary at exit (scene, profile, runs)",
             "a file name", string(o.report));
    addValue(app, "--shot-list", "FILE", "append a line \"PICTURE<TAB>screen\" for every picture",
             "a file name", string(o.shotList));
    addValue(app, "--frame-stats", "FILE",
             "window only: write the drawing figures at exit (frames, CPU, draw calls, batches)",
             "a file name", string(o.frameStats));

    // Assists for this run of the program, over the ones saved in the settings.
    auto oneOf = [](std::vector<int> allowed, std::optional<int>& out) {
        return [allowed, &out](const std::string& v) {
            int n = 0;
            if (!parseInt(v, n) || std::find(allowed.begin(), allowed.end(), n) == allowed.end())
                return false;
            out = n;
            return true;
        };
    };
    app.add_flag("--no-assists", o.noAssists,
                 "assists: ignore the saved ones (the options below still apply)");
    addValue(app, "--game-speed", "PCT", "assist: game speed 70|80|90|100 percent",
             "70, 80, 90 or 100", oneOf({70, 80, 90, 100}, o.gameSpeed));
    addValue(app, "--jump-grace", "MS", "assist: jump grace after leaving an edge, 0|100|200 ms",
             "0, 100 or 200", oneOf({0, 100, 200}, o.jumpGrace));
    addValue(app, "--jump-buffer", "MS", "assist: a jump pressed early is kept 0|100|200 ms",
             "0, 100 or 200", oneOf({0, 100, 200}, o.jumpBuffer));
    app.add_flag("--hold-jump-to-fly", o.holdJumpToFly, "assist: holding jump flies");
    app.add_flag("--reduce-flashing", o.reduceFlashing, "assist: no blinking pictures");
    app.add_flag("--reduce-shake", o.reduceShake, "assist: no shaking");
}
}  // namespace

std::string usageText() {
    LaunchOptions unused;
    bool haveAt = false;
    CLI::App app("", "lumba");
    defineOptions(app, unused, haveAt);
    return app.help();
}

ParseResult parseOptions(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args);
}

ParseResult parseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    LaunchOptions& o = r.options;
    bool haveAt = false;
    // `o` refers to r.options, so the reset also clears whatever was read before the failure: a
    // caller sees either a full command line or plain defaults.
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        r.options = {};
        return r;
    };
    CLI::App app("", "lumba");
    defineOptions(app, o, haveAt);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 reads from the back
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }
    // Since extras are allowed, leftover arguments raise no exception and have to be looked for
    // here; only the first one is named.
    if (!app.remaining().empty()) return fail("unknown option \"" + app.remaining().front() + "\"");
    if (haveAt && o.screenshot.empty()) return fail("--at needs --screenshot");
    // Must come before the next check: --map alone means stage mode, while --map with an explicit
    // "endless" or "tutorial" is an error.
    if (!o.maps.empty() && o.mode.empty()) o.mode = "stage";
    if (!o.maps.empty() && o.mode != "stage") return fail("--map plays a stage: use --mode stage");
    if (!o.maps.empty() && !o.checkMaps.empty())
        return fail("--check-map checks and exits: leave out --map");
    // The last frame itself can still be pictured: --frames 10 passes with --at 10 and fails with
    // --at 11.
    if (!o.screenshot.empty() && o.frames && *o.frames < o.screenshotAt)
        return fail("--at is after the last frame (--frames)");
    return r;
}

std::string resolveAssetDir(const LaunchOptions& o) {
    if (!o.assetDir.empty()) return o.assetDir;
    namespace fs = std::filesystem;
    const fs::path programDir = runningProgramDir();
#if defined(LUMBA_DEFAULT_ASSET_DIR) && defined(LUMBA_BUILD_ROOT)
    // A program of the build tree (the game, the tests, the benchmarks) uses
    // the content its build generated, even when an installed copy exists.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(LUMBA_BUILD_ROOT, ec);
    const fs::path dir = fs::weakly_canonical(programDir, ec);
    // The program is inside the build tree when every part of `root` matches the start of `dir`.
    // Comparing whole path parts keeps /work/build2 from counting as inside /work/build. When
    // resolving fails, the error_code form returns an empty path, and an empty root would match
    // any folder, hence the test for it.
    const auto [r, d] = std::mismatch(root.begin(), root.end(), dir.begin(), dir.end());
    if (!root.empty() && r == root.end() && fs::is_directory(LUMBA_DEFAULT_ASSET_DIR, ec))
        return LUMBA_DEFAULT_ASSET_DIR;
#endif
    if (auto found = findContent(installedContentCandidates(programDir))) return found->string();
    return "./assets";
}

std::string resolveDataDir(const LaunchOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    // The XDG specification has relative paths ignored, so only a value starting with a slash
    // counts: /srv/data gives /srv/data/lumba.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lumba";
    const char* home = std::getenv("HOME");
    // With HOME unset or empty the folder falls under the current directory, as
    // ./.local/share/lumba.
    return std::string(home && home[0] ? home : ".") + "/.local/share/lumba";
}

}  // namespace desktop
