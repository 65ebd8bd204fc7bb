#include <gtest/gtest.h>

#include "desktop/Options.h"

using desktop::parseOptions;

TEST(Options, ValidCommandLines) {
    auto r = parseOptions(
        {"--headless",   "--frames", "120",        "--screenshot", "a.png",     "--at",    "60",
         "--assets",     "/x",       "--data-dir", "/d",           "--window",  "800x600", "--mute",
         "--fullscreen", "--seed",   "7",          "--mode",       "stage",     "--stage", "2-3",
         "--autoplay",   "--report", "r.json",     "--server",     "http://h:1"});
    ASSERT_EQ(r.error, "");
    const auto& o = r.options;
    EXPECT_TRUE(o.headless && o.mute && o.fullscreen && o.autoplay);
    EXPECT_EQ(o.frames, 120u);
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.screenshotAt, 60u);
    EXPECT_EQ(o.assetDir, "/x");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.mode, "stage");
    EXPECT_EQ(o.chapter, 2);
    EXPECT_EQ(o.stage, 3);
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.serverUrl, "http://h:1");

    auto none = parseOptions(std::vector<std::string>{});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.options.headless);
    EXPECT_FALSE(none.options.frames.has_value());
    EXPECT_EQ(none.options.windowWidth, 1280);
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_EQ(parseOptions({"--mode", "tutorial"}).options.mode, "tutorial");
}

TEST(Options, BadCommandLinesAreRejectedWithAReason) {
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"headless"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "-5"},
        {"--frames", "12x"},
        {"--at", "5"},  // without --screenshot
        {"--screenshot", "a.png", "--at", "50", "--frames", "10"},
        {"--screenshot"},
        {"--window", "800"},
        {"--window", "800x"},
        {"--window", "10x10"},
        {"--window", "axb"},
        {"--mode", "fast"},
        {"--stage", "0-1"},
        {"--stage", "1"},
        {"--seed", "-1"},
        {"--assets"},
    };
    for (const auto& args : cases) {
        auto r = parseOptions(args);
        EXPECT_NE(r.error, "") << args[0];
        EXPECT_FALSE(r.options.headless) << "nothing half-applied";
    }
    EXPECT_NE(parseOptions({"--bogus"}).error.find("--bogus"), std::string::npos);
}

TEST(Options, DefaultFolders) {
    desktop::LaunchOptions o;
    o.assetDir = "/given";
    EXPECT_EQ(desktop::resolveAssetDir(o), "/given");
    o.dataDir = "/data";
    EXPECT_EQ(desktop::resolveDataDir(o), "/data");
    o.dataDir.clear();
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(desktop::resolveDataDir(o), "/xdg/lumba");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(desktop::resolveDataDir(o), "/home/p/.local/share/lumba");
}
