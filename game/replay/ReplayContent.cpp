#include "game/replay/ReplayContent.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/base/ThreadPriority.h"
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

std::string fingerprintOf(const std::string& root, const std::atomic<bool>* cancel) {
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
        if (cancel && cancel->load()) return {};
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

namespace {

/// One content folder's fingerprint: known, or being computed ahead of need.
struct Entry {
    std::mutex mutex;  // guards `value`
    std::string value;
    /// Set once `value` holds the answer; both computations stop when they see it.
    std::atomic<bool> known{false};
    std::thread ahead;
    ~Entry() {
        known = true;  // (going away: the thread ahead stops early)
        if (ahead.joinable()) ahead.join();
    }
    /// Keeps `computed` unless the other side was first or it gave up ("").
    void offer(std::string computed) {
        std::lock_guard<std::mutex> lock(mutex);
        if (computed.empty() || known) return;
        value = std::move(computed);
        known = true;
    }
};

// One per content folder: a process (a test) may start engines on several.
std::map<std::string, std::unique_ptr<Entry>>& entries() {
    static std::map<std::string, std::unique_ptr<Entry>> known;
    return known;
}

Entry& entryFor(const std::string& root) {
    std::unique_ptr<Entry>& e = entries()[root];
    if (!e) e = std::make_unique<Entry>();
    return *e;
}

std::string contentRoot() {
    std::string root;
    if (eng::Application* app = eng::Application::getInstance()) root = app->getConfig().assetDir;
    if (root.empty()) root = eng::FileUtils::getInstance()->getResourceRoot();
    return root;
}

}  // namespace

void prepare() {
    prepareFor(contentRoot());
}

void prepareFor(const std::string& root) {
    Entry& e = entryFor(root);
    if (e.known || e.ahead.joinable()) return;
    Entry* entry = &e;
    e.ahead = std::thread([entry, root] {
        eng::lowerThisThreadPriority();
        entry->offer(fingerprintOf(root, &entry->known));
    });
}

const std::string& fingerprintFor(const std::string& root) {
    Entry& e = entryFor(root);
    // Not there yet: compute it here too rather than wait on a thread of low
    // priority; whichever finishes first stops the other.
    if (!e.known) e.offer(fingerprintOf(root, &e.known));
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.value;
}

const std::string& fingerprint() {
    return fingerprintFor(contentRoot());
}

}  // namespace ReplayContent
