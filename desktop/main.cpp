// lumba: the desktop program. Options are parsed into LaunchOptions
// (desktop/Options.h); the game plugs in through desktop/GameEntry.h.
#include <cstdio>

#include "desktop/Options.h"
#include "desktop/Program.h"

int main(int argc, char** argv) {
    desktop::ParseResult parsed = desktop::parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "lumba: %s\nTry 'lumba --help'.\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(desktop::usageText(), stdout);
        return 0;
    }
    return desktop::runProgram(parsed.options);
}
