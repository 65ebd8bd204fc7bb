#pragma once
// Where the program finds its content (the asset tree) when no --assets is
// given.
//
// A program built in the build tree uses the tree its build generated, as
// before. An installed program searches the XDG data folders in their order
// ($XDG_DATA_HOME or ~/.local/share, then each of $XDG_DATA_DIRS or
// /usr/local/share:/usr/share) for "lumba/assets", then falls back to
// "../share/lumba/assets" next to its own folder (a prefix that is not in
// the data folders, such as /opt/lumba). A folder counts only when it holds
// the content's audio list, so an empty or half-copied folder is passed over.
// Relative XDG paths are ignored, as the XDG base directory rules say.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

/// The folder under each data folder, and the file that marks a content tree.
inline constexpr const char* kContentSubdir = "lumba/assets";
inline constexpr const char* kContentMarker = "sround/config/music.xml";

/// The installed program's candidates in search order (see above), for the
/// program in `programDir`; the environment is read now.
std::vector<std::filesystem::path> installedContentCandidates(
    const std::filesystem::path& programDir);

/// The first candidate that holds a content tree, if any.
std::optional<std::filesystem::path> findContent(
    const std::vector<std::filesystem::path>& candidates);

/// The folder of the running program ("" when it cannot be read).
std::filesystem::path runningProgramDir();

}  // namespace desktop
