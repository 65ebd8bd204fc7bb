// The content fingerprint a replay carries, computed ahead on a low-priority thread or on demand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/replay/ReplayContent.h"

namespace fs = std::filesystem;

namespace {

struct ContentFolder {
    fs::path root;
    explicit ContentFolder(const std::string& name)
        : root(fs::temp_directory_path() /
               ("lumba-replay-content-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(root);
        for (const char* dir : {"map/config", "animation/hero", "gamelayer", "fonts"})
            fs::create_directories(root / dir);
        write("map/config/wuxian.xml", "<wuxian/>");
        write("animation/hero/hero.ExportJson", "{}");
        write("gamelayer/gamelayer.plist", "<plist/>");
    }
    ~ContentFolder() { fs::remove_all(root); }
    void write(const std::string& rel, const std::string& text) const {
        std::ofstream(root / rel, std::ios::binary) << text;
    }
};

TEST(ReplayContent, FingerprintComputedAheadOrOnDemandIsTheFolders) {
    const ContentFolder ahead("ahead"), onDemand("on-demand");
    onDemand.write("map/config/wuxian.xml", "<wuxian id=\"2\"/>");
    const std::string aheadPrint = ReplayContent::fingerprintOf(ahead.root.string());
    const std::string onDemandPrint = ReplayContent::fingerprintOf(onDemand.root.string());
    ASSERT_EQ(aheadPrint.rfind("fnv1a64:", 0), 0u) << aheadPrint;
    ASSERT_NE(aheadPrint, onDemandPrint);  // the run's files count

    ReplayContent::prepareFor(ahead.root.string());
    ReplayContent::prepareFor(ahead.root.string());  // once per folder
    EXPECT_EQ(ReplayContent::fingerprintFor(ahead.root.string()), aheadPrint);
    EXPECT_EQ(ReplayContent::fingerprintFor(onDemand.root.string()), onDemandPrint);
    // Kept for the process: the folder read at the start is the one the runs used.
    ahead.write("gamelayer/gamelayer.plist", "<plist changed=\"1\"/>");
    EXPECT_EQ(ReplayContent::fingerprintFor(ahead.root.string()), aheadPrint);
    // Fonts and menus do not change a run.
    onDemand.write("fonts/number.fnt", "info");
    EXPECT_EQ(ReplayContent::fingerprintOf(onDemand.root.string()), onDemandPrint);

    const std::atomic<bool> cancelled{true};
    EXPECT_EQ(ReplayContent::fingerprintOf(onDemand.root.string(), &cancelled), "");
}

}  // namespace
