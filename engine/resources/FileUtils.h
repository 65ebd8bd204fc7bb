#pragma once
// FileUtils: where content files are found.
//
// Lookup (`fullPathForFilename(name)`), first hit wins:
//   1. `name` is absolute and exists: itself;
//   2. <resource root>/<name> exists;
//   3. <resource root>/<search path>/<name> for each search path in order
//      (a search path may itself be absolute);
//   otherwise "" and one log line naming the file.
// Results are cached until the root or the search paths change.
//
// The writable path is the player's data folder (settings, saves); it always
// ends with '/' when set.
//
// Threads: lookups and reads may run on any thread; changing the root or the
// search paths is for the main thread (start-up).

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();
    static void destroyInstance();

    /// The asset folder; relative names resolve under it. Default: the current directory.
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;

    /// Appends a search path (relative to the root, or absolute); `front` puts it first.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;

    /// Absolute (or root-joined) path of an existing regular file, or "" (logged).
    std::string fullPathForFilename(const std::string& name) const;
    /// Same lookup without the log line.
    bool isFileExist(const std::string& name) const;

    /// Whole file as text / bytes; empty (logged) when missing or unreadable.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<uint8_t> getDataFromFile(const std::string& name) const;

    /// The player's data folder (created on set when missing); ends with '/'.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    /// Folder part of a path including the trailing '/', "" when there is none.
    static std::string directoryOf(const std::string& path);

private:
    FileUtils();
    std::string lookup(const std::string& name) const;

    mutable std::mutex mutex_;
    std::string root_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    mutable std::map<std::string, std::string> cache_;
};

}  // namespace eng
