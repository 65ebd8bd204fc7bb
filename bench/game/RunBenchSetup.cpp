#include "bench/game/RunBenchSetup.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "game/app/AppDelegate.h"
#include "game/app/LocalProfile.h"
#include "game/app/RunPreload.h"
#include "game/core/GameGlobal.h"

bool setUpRunBenchmark(const char* dataFolder) {
    const char* env = std::getenv("LUMBA_ASSET_DIR");
    const std::string assets = env ? env : LUMBA_BENCH_ASSET_DIR;
    if (!std::filesystem::is_directory(assets)) return false;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / dataFolder;
    std::filesystem::create_directories(data);
    auto* fu = eng::FileUtils::getInstance();
    fu->setResourceRoot(assets);
    fu->setWritablePath(data.string());
    fu->setSearchPaths(AppDelegate::searchPaths());
    eng::UserDefault::getInstance()->setPath((data / "kv.json").string());
    eng::Director::getInstance()->setDesignResolutionSize(1280, 720);
    // Errors only: the debug lines (the map lists' whole text among them) are not even
    // formatted, so the timings are the game's own work and the output stays short.
    eng::setLogLevel(eng::LogLevel::Error);
    LocalProfile::fill();
    RunPreload::loadRunContent();
    return true;
}
