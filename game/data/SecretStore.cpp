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
}  // namespace

SecretStore* SecretStore::getInstance() {
    if (!instance) instance = new SecretStore();
    return instance;
}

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
    loaded_ = true;
    values_.clear();
    if (path_.empty()) path_ = eng::FileUtils::getInstance()->getWritablePath() + kFileName;
    std::string text;
    if (!eng::readWholeFile(path_, text)) return;  // no account saved yet
    eng::Json::Value root;
    if (!eng::Json::parse(text, root, path_) || !root.is_object()) {
        eng::logWarning("SecretStore: %s is unreadable, starting empty", path_.c_str());
        return;
    }
    for (const auto& [key, value] : root.items()) {
        if (value.is_string()) values_[key] = value.get<std::string>();
    }
}

std::string SecretStore::getString(const std::string& key, const std::string& fallback) const {
    const_cast<SecretStore*>(this)->load();
    const auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

bool SecretStore::setString(const std::string& key, const std::string& value) {
    load();
    values_[key] = value;
    eng::Json::Value root = eng::Json::Value::object();
    for (const auto& [k, v] : values_) root[k] = v;
    std::string error;
    if (!eng::writeFileAtomically(path_, root.dump(), &error)) {
        eng::logError("SecretStore: cannot write %s: %s", path_.c_str(), error.c_str());
        return false;
    }
    std::error_code ec;
    std::filesystem::permissions(
        path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
        std::filesystem::perm_options::replace, ec);
    if (ec)
        eng::logWarning("SecretStore: cannot restrict %s: %s", path_.c_str(), ec.message().c_str());
    return true;
}
