// lumba: the desktop program. Options are parsed into LaunchOptions
// (desktop/Options.h); the game plugs in through desktop/GameEntry.h.
#include <cstdio>

#include "desktop/Options.h"
#include "desktop/Program.h"
#include "engine/base/Log.h"
#include "server/core/Log.h"

namespace {
/// The same threshold for the game's log and the embedded server's.
void applyLogLevel(eng::LogLevel level) {
    using lumba::server::LogLevel;
    eng::setLogLevel(level);
    switch (level) {
        case eng::LogLevel::Error:
            lumba::server::setLogLevel(LogLevel::Error);
            break;
        case eng::LogLevel::Warning:
            lumba::server::setLogLevel(LogLevel::Warning);
            break;
        case eng::LogLevel::Info:
            lumba::server::setLogLevel(LogLevel::Info);
            break;
        case eng::LogLevel::Debug:
            lumba::server::setLogLevel(LogLevel::Debug);
            break;
    }
}
}  // namespace

int main(int argc, char** argv) {
    desktop::ParseResult parsed = desktop::parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "lumba: %s\nTry 'lumba --help'.\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return 0;
    }
    applyLogLevel(parsed.options.logLevel);
    return desktop::runProgram(parsed.options);
}
