/*
 * Builds the ordered list of folders where an installed program may keep its content and picks the
 * first that holds the marker file. The environment and the program's own folder feed the
 * candidate list, and findContent then probes the disk. Building the list touches no files, so a
 * candidate need not exist.
 */
#include "desktop/ContentLookup.h"

#include <cstdlib>
#include <system_error>

namespace desktop {
namespace fs = std::filesystem;

namespace {
/// The absolute entries of a ':'-separated list, in order.
std::vector<fs::path> absoluteEntries(const std::string& list) {
    std::vector<fs::path> out;
    size_t start = 0;
    // The <= admits one last pass at the end of the list, where the entry is empty and gets
    // dropped. "/a:b::/c" yields /a and /c.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        if (!entry.empty() && entry[0] == '/') out.emplace_back(entry);
        start = end + 1;
    }
    return out;
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}
}  // namespace

std::vector<fs::path> installedContentCandidates(const fs::path& programDir) {
    std::vector<fs::path> dataDirs;
    const std::string home = env("XDG_DATA_HOME");
    if (!home.empty() && home[0] == '/')
        dataDirs.emplace_back(home);
    else if (!env("HOME").empty() && env("HOME")[0] == '/')
        dataDirs.push_back(fs::path(env("HOME")) / ".local/share");
    std::vector<fs::path> system = absoluteEntries(env("XDG_DATA_DIRS"));
    // The defaults also apply when the variable is set but has no absolute entry.
    if (system.empty()) system = {"/usr/local/share", "/usr/share"};
    dataDirs.insert(dataDirs.end(), system.begin(), system.end());

    std::vector<fs::path> out;
    for (const fs::path& d : dataDirs) out.push_back(d / kContentSubdir);
    // For /opt/x/bin this adds /opt/x/share plus the subfolder. A trailing slash on programDir
    // would make parent_path strip only the slash.
    if (!programDir.empty()) out.push_back(programDir.parent_path() / "share" / kContentSubdir);
    return out;
}

std::optional<fs::path> findContent(const std::vector<fs::path>& candidates) {
    for (const fs::path& c : candidates) {
        std::error_code ec;
        // With ec, a missing or unreadable folder counts as no match instead of throwing.
        if (fs::is_regular_file(c / kContentMarker, ec)) return c;
    }
    return std::nullopt;
}

fs::path runningProgramDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace desktop
