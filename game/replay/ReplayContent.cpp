#include "game/replay/ReplayContent.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "engine/app/Application.h"
#include "engine/resources/FileUtils.h"

#ifndef LUMBA_GAME_VERSION
#error "the build defines LUMBA_GAME_VERSION"
#endif

namespace ReplayContent {
namespace {

constexpr const char* kFolders[] = {"animation", "gamelayer", "map"};

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 1099511628211ull;
        }
    }
    void add(const std::string& s) { add(s.data(), s.size()); }
};

}  // namespace

const std::string& gameVersion() {
    static const std::string kVersion = LUMBA_GAME_VERSION;
    return kVersion;
}

std::string fingerprintOf(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* folder : kFolders) {
        const fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec))
                files.push_back(fs::relative(it->path(), root, ec).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    Fnv fnv;
    std::vector<char> buffer(1 << 16);
    for (const std::string& rel : files) {
        fnv.add(rel.c_str(), rel.size() + 1);
        std::ifstream in(fs::path(root) / rel, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string size = std::to_string(bytes.size());
        fnv.add(size.c_str(), size.size() + 1);
        fnv.add(bytes);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv.h));
    return std::string("fnv1a64:") + hex;
}

const std::string& fingerprintFor(const std::string& root) {
    // One per content folder: a process (a test) may start engines on several.
    static std::map<std::string, std::string> known;
    auto it = known.find(root);
    if (it == known.end()) it = known.emplace(root, fingerprintOf(root)).first;
    return it->second;
}

const std::string& fingerprint() {
    std::string root;
    if (eng::Application* app = eng::Application::getInstance()) root = app->getConfig().assetDir;
    if (root.empty()) root = eng::FileUtils::getInstance()->getResourceRoot();
    return fingerprintFor(root);
}

}  // namespace ReplayContent
