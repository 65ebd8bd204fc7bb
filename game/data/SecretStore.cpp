/*
 * Keeps the account's strings in memory and mirrors them to one JSON file. Reads and writes first
 * go through load(), which does its work once per path. A file it cannot use is moved aside or
 * left in place, and damagedCopy_ records which; when that equals path_, setString() changes
 * memory only. Each successful write replaces the file with the whole map.
 */
#include "game/data/SecretStore.h"

#include <filesystem>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/AtomicFile.h"
#include "engine/services/Json.h"
#include "game/data/StorageKeys.h"

namespace {
SecretStore* instance = nullptr;
constexpr const char* kFileName = "account.json";
constexpr const char* kDamagedSuffix = ".damaged";
constexpr unsigned kOwnerOnly = 0600;
}  // namespace

SecretStore* SecretStore::getInstance() {
    if (!instance) instance = new SecretStore();
    return instance;
}

// Pointers from getInstance() dangle after this, and a path given to setPath() is lost with the
// object.
void SecretStore::destroyInstance() {
    delete instance;
    instance = nullptr;
}

bool SecretStore::holds(const char* key) {
    const std::string_view k = key ? key : "";
    return k == StorageKeys::kUser || k == StorageKeys::kPassword;
}

void SecretStore::setPath(const std::string& file) {
    path_ = file;
    loaded_ = false;
    load();
}

void SecretStore::load() {
    if (loaded_) return;
    // Set before any early return, so a missing or damaged file is examined and logged once, not
    // on every read.
    loaded_ = true;
    values_.clear();
    damagedCopy_.clear();
    if (path_.empty()) path_ = eng::FileUtils::getInstance()->getWritablePath() + kFileName;
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return;  // no account saved yet
    std::string text;
    if (!eng::readWholeFile(path_, text)) {
        // Unreadable where it is (permissions): nothing may be written over it.
        eng::logWarning("SecretStore: %s cannot be read; it is left as it is", path_.c_str());
        // Naming the file itself as the damaged copy is what makes setString() refuse to write.
        damagedCopy_ = path_;
        return;
    }
    eng::Json::Value root;
    std::string error;
    if (text.empty()) return keepAside("empty");
    if (!eng::Json::tryParse(text, root, error)) return keepAside(error);
    if (!root.is_object()) return keepAside("not a JSON object");
    // Collected in a local map and moved over only at the end, so a file rejected halfway leaves
    // the store empty rather than partly filled.
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (holds(key.c_str())) {
            return keepAside("\"" + key + "\" is not a string");
        }
    }
    values_ = std::move(values);
}

void SecretStore::keepAside(const std::string& problem) {
    namespace fs = std::filesystem;
    std::string target = path_ + kDamagedSuffix;
    std::error_code ec;
    // exists() follows links and reports false for a dangling one, so is_symlink() is needed to
    // treat that name as taken too.
    for (int n = 2; fs::exists(target, ec) || fs::is_symlink(target, ec); ++n)
        target = path_ + kDamagedSuffix + "." + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        // Left in place, it still blocks every write over it (damagedCopy_ is
        // the file itself), so the secret it may hold survives.
        eng::logError("SecretStore: %s is damaged (%s) and cannot be moved aside: %s",
                      path_.c_str(), problem.c_str(), ec.message().c_str());
        damagedCopy_ = path_;
        return;
    }
    eng::logWarning("SecretStore: %s is damaged (%s); kept as %s", path_.c_str(), problem.c_str(),
                    target.c_str());
    // This differs from path_, so later writes may create a new file there.
    damagedCopy_ = target;
}

const std::string& SecretStore::damagedCopy() const {
    const_cast<SecretStore*>(this)->load();
    return damagedCopy_;
}

std::string SecretStore::getString(const std::string& key, const std::string& fallback) const {
    const_cast<SecretStore*>(this)->load();
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool SecretStore::setString(const std::string& key, const std::string& value) {
    load();
    // Stored before the checks below, so getString() returns the new value even when the write is
    // refused or fails.
    values_[key] = value;
    if (damagedCopy_ == path_) {
        lastError_ = "the damaged file " + path_ + " is still in its place";
        eng::logError("SecretStore: not writing %s: %s", path_.c_str(), lastError_.c_str());
        return false;
    }
    eng::Json::Value root = eng::Json::Value::object();
    for (const auto& [k, v] : values_) root[k] = v;
    std::string error;
    if (!eng::writeFileAtomically(path_, root.dump(), &error, kOwnerOnly)) {
        lastError_ = error;
        eng::logError("SecretStore: cannot write %s: %s", path_.c_str(), error.c_str());
        return false;
    }
    lastError_.clear();
    return true;
}
