/*
 * Resolves content names to existing files, reads them, and keeps the folder for writable data.
 * Existence checks, path requests and reads all end in lookup, which tries the places in order and
 * remembers hits in cache_. One mutex guards the root, both kinds of path and the cache; it is not
 * recursive, so a method holding it must not call another that locks. Code that changes the root
 * or the search paths must also clear cache_, or old paths would still be returned.
 */
#include "engine/resources/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
FileUtils*& instanceRef() {
    static FileUtils* instance = nullptr;
    return instance;
}

bool isRegularFile(const fs::path& p) {
    // With an error_code the check does not throw on a file system error such as a denied folder;
    // the path then counts as no file.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Lets callers join paths by plain concatenation: "ui" becomes "ui/". Empty stays empty, since a
// lone "/" would mean the file system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir.push_back('/');
    return dir;
}
}  // namespace

FileUtils::FileUtils() : root_("./") {}

FileUtils* FileUtils::getInstance() {
    FileUtils*& p = instanceRef();
    if (!p) p = new FileUtils();
    return p;
}

void FileUtils::destroyInstance() {
    delete instanceRef();
    // The next getInstance builds a new object, with the default root and no search paths.
    instanceRef() = nullptr;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    // Resolved paths are handed back to loaders, which look them up again; a
    // relative root would be joined twice, so it is made absolute once here.
    std::error_code ec;
    // Started from /game, "assets" is stored as "/game/assets/". If the path cannot be made
    // absolute, the folder is kept as given.
    std::filesystem::path absolute = std::filesystem::absolute(dir.empty() ? "." : dir, ec);
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = withSlash(ec ? (dir.empty() ? std::string("./") : dir)
                         : absolute.lexically_normal().string());
    cache_.clear();
}

std::string FileUtils::getResourceRoot() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return root_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string p = withSlash(path);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
    cache_.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const std::string& p : paths) searchPaths_.push_back(withSlash(p));
    cache_.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::lookup(const std::string& name) const {
    if (name.empty()) return {};
    std::lock_guard<std::mutex> lock(mutex_);
    auto hit = cache_.find(name);
    if (hit != cache_.end()) return hit->second;
    std::string found;
    if (name.front() == '/') {
        if (isRegularFile(name)) found = name;
    } else if (isRegularFile(root_ + name)) {
        found = root_ + name;
    } else {
        for (const std::string& sp : searchPaths_) {
            // With root "/game/" and search path "ui/", "a.png" is tried as "/game/ui/a.png"; an
            // absolute search path skips the root.
            std::string candidate = (sp.front() == '/' ? sp : root_ + sp) + name;
            if (isRegularFile(candidate)) {
                found = candidate;
                break;
            }
        }
    }
    // Only hits are remembered, so a file that appears after a failed lookup is still found.
    if (!found.empty()) cache_.emplace(name, found);
    return found;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = lookup(name);
    if (path.empty()) logWarning("FileUtils: file not found: \"%s\"", name.c_str());
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !lookup(name).empty();
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logWarning("FileUtils: cannot open \"%s\"", path.c_str());
        return {};
    }
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    if (in.bad()) {
        logWarning("FileUtils: read error in \"%s\"", path.c_str());
        return {};
    }
    return data;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::string p = withSlash(dir);
    if (!p.empty()) {
        std::error_code ec;
        fs::create_directories(p, ec);
        if (ec)
            logError("FileUtils: cannot create data folder \"%s\": %s", p.c_str(),
                     ec.message().c_str());
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Stored even when the folder could not be created; that failure is only logged.
    writablePath_ = p;
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePath_;
}

// "ui/a.png" gives "ui/" and "/a.png" gives "/".
std::string FileUtils::directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace eng
