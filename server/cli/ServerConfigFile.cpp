/*
 * Reads a config file line by line into names and values, keeping each line's number for later
 * messages, and maps the spellings of a switch to a bool. A file is taken whole or not at all: the
 * first malformed line or a read error clears the settings gathered so far and leaves only the
 * error. Repeated names are all kept, in file order.
 */
#include "server/cli/ServerConfigFile.h"

#include <array>
#include <fstream>

namespace lumba::server {
namespace {

// The blanks include \r, so Windows line ends do not become part of a value. Text made of blanks
// alone gives "".
std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

ConfigFileResult readConfigFile(const std::string& path) {
    ConfigFileResult r;
    std::ifstream in(path);
    if (!in) {
        r.error = path + ": cannot read the config file";
        return r;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string line = trimmed(text);
        if (line.empty() || line[0] == '#') continue;
        // Only the first '=' splits the line: "db = a=b" gives the name db and the value a=b.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            r.error = path + ":" + std::to_string(number) + ": expected NAME = VALUE";
            r.settings.clear();
            return r;
        }
        ConfigSetting s{number, trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1))};
        if (s.name.empty()) {
            r.error = path + ":" + std::to_string(number) + ": a setting without a name";
            r.settings.clear();
            return r;
        }
        r.settings.push_back(std::move(s));
    }
    // getline stops the loop at the end of the file and on a read failure alike; bad() tells the
    // failure apart.
    if (in.bad()) {
        r.error = path + ": cannot read the config file";
        r.settings.clear();
    }
    return r;
}

// The match is exact, case included: "Yes" returns false and leaves `out` as it was.
bool parseSwitch(const std::string& value, bool& out) {
    static const std::array<std::pair<const char*, bool>, 8> kSpellings = {{{"yes", true},
                                                                            {"no", false},
                                                                            {"true", true},
                                                                            {"false", false},
                                                                            {"on", true},
                                                                            {"off", false},
                                                                            {"1", true},
                                                                            {"0", false}}};
    for (const auto& [spelling, meaning] : kSpellings) {
        if (value == spelling) {
            out = meaning;
            return true;
        }
    }
    return false;
}

}  // namespace lumba::server
