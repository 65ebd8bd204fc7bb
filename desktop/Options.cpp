#include "desktop/Options.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace desktop {
namespace {
bool parseUint(const std::string& text, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool parseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

const char* usageText() {
    return "Usage: lumba [options]\n"
           "  --help                 show this text\n"
           "  --headless             no window and no sound; steps frames as fast as possible\n"
           "  --frames N             stop after N frames of 1/60 s (headless default 3600)\n"
           "  --screenshot FILE      write a 1280x720 PNG of the frame given by --at\n"
           "  --at FRAME             frame for --screenshot (default 1)\n"
           "  --assets DIR           content folder (default: the build's asset folder)\n"
           "  --data-dir DIR         player data folder (default ~/.local/share/lumba)\n"
           "  --window WxH           window size in pixels (default 1280x720)\n"
           "  --fullscreen           fill the screen\n"
           "  --mute                 no sound\n"
           "  --server URL           game server (default: the embedded one)\n"
           "  --mode endless|stage|tutorial   start a run (or the tutorial) directly\n"
           "  --stage C-S            chapter and stage, from 1\n"
           "  --sequence T-N         endless theme and sequence, from 1\n"
           "  --seed N               seed of the run's randomness\n"
           "  --autoplay             the bot plays\n"
           "  --report FILE          write a JSON summary of the run\n";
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
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        r.options = {};
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--frames") {
            uint64_t n = 0;
            if (!value(v) || !parseUint(v, n) || n == 0)
                return fail("--frames needs a positive whole number");
            o.frames = n;
        } else if (a == "--at") {
            uint64_t n = 0;
            if (!value(v) || !parseUint(v, n) || n == 0)
                return fail("--at needs a positive frame number");
            o.screenshotAt = n;
            haveAt = true;
        } else if (a == "--seed") {
            uint64_t n = 0;
            if (!value(v) || !parseUint(v, n)) return fail("--seed needs a whole number");
            o.seed = n;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return fail("--screenshot needs a file name");
        } else if (a == "--assets") {
            if (!value(o.assetDir)) return fail("--assets needs a folder");
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return fail("--data-dir needs a folder");
        } else if (a == "--server") {
            if (!value(o.serverUrl)) return fail("--server needs a URL");
        } else if (a == "--report") {
            if (!value(o.report)) return fail("--report needs a file name");
        } else if (a == "--window") {
            size_t x = std::string::npos;
            int w = 0, h = 0;
            if (!value(v) || (x = v.find('x')) == std::string::npos ||
                !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 64 || h < 64 ||
                w > 16384 || h > 16384)
                return fail("--window needs WIDTHxHEIGHT, e.g. 1280x720 (64 to 16384 each)");
            o.windowWidth = w;
            o.windowHeight = h;
        } else if (a == "--mode") {
            if (!value(v) || (v != "endless" && v != "stage" && v != "tutorial"))
                return fail("--mode needs \"endless\", \"stage\" or \"tutorial\"");
            o.mode = v;
        } else if (a == "--stage") {
            size_t dash = std::string::npos;
            int c = 0, s = 0;
            if (!value(v) || (dash = v.find('-')) == std::string::npos ||
                !parseInt(v.substr(0, dash), c) || !parseInt(v.substr(dash + 1), s) || c < 1 ||
                s < 1)
                return fail("--stage needs CHAPTER-STAGE, e.g. 1-3 (both from 1)");
            o.chapter = c;
            o.stage = s;
        } else if (a == "--sequence") {
            size_t dash = std::string::npos;
            int t = 0, n = 0;
            if (!value(v) || (dash = v.find('-')) == std::string::npos ||
                !parseInt(v.substr(0, dash), t) || !parseInt(v.substr(dash + 1), n) || t < 1 ||
                n < 1)
                return fail("--sequence needs THEME-SEQUENCE, e.g. 2-4 (both from 1)");
            o.theme = t;
            o.sequence = n;
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    if (haveAt && o.screenshot.empty()) return fail("--at needs --screenshot");
    if (!o.screenshot.empty() && o.frames && *o.frames < o.screenshotAt)
        return fail("--at is after the last frame (--frames)");
    return r;
}

std::string resolveAssetDir(const LaunchOptions& o) {
    if (!o.assetDir.empty()) return o.assetDir;
    std::error_code ec;
#ifdef LUMBA_DEFAULT_ASSET_DIR
    if (std::filesystem::is_directory(LUMBA_DEFAULT_ASSET_DIR, ec)) return LUMBA_DEFAULT_ASSET_DIR;
#endif
    return "./assets";
}

std::string resolveDataDir(const LaunchOptions& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lumba";
    const char* home = std::getenv("HOME");
    return std::string(home && home[0] ? home : ".") + "/.local/share/lumba";
}

}  // namespace desktop
