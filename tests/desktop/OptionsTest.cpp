/*
 * Checks how an argument list becomes launch options and how the default folders are found. The
 * parser returns an error text beside the options: an empty error means the line was accepted, and
 * a filled one must come with options that were left untouched. The last test skips the parser,
 * fills the options by hand and steers the data folder through environment variables, so the order
 * of its steps matters.
 */
#include <gtest/gtest.h>

#include "desktop/Options.h"

using desktop::parseOptions;

TEST(Options, ValidCommandLines) {
    auto r = parseOptions(
        {"--headless",  "--frames",   "120",          "--screenshot", "a.png",       "--at",
         "60",          "--assets",   "/x",           "--data-dir",   "/d",          "--window",
         "800x600",     "--mute",     "--fullscreen", "--seed",       "7",           "--mode",
         "stage",       "--stage",    "2-3",          "--autoplay",   "--report",    "r.json",
         "--server",    "http://h:1", "--script",     "s.txt",        "--log-level", "debug",
         "--shot-list", "shots.txt",  "--renderer",   "cpu"});
    // A parse error stops the test here, since the field checks below would then only compare
    // defaults.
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
    // One argument fills two fields: "2-3" splits into chapter 2 and stage 3, just as "800x600"
    // splits into the window's width and height.
    EXPECT_EQ(o.chapter, 2);
    EXPECT_EQ(o.stage, 3);
    EXPECT_EQ(o.report, "r.json");
    EXPECT_EQ(o.serverUrl, "http://h:1");
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.shotList, "shots.txt");
    EXPECT_EQ(o.logLevel, eng::LogLevel::Debug);
    EXPECT_EQ(o.renderer, eng::WindowRenderer::Cpu);

    // An empty command line is valid and shows the defaults. The frame count has no default value
    // at all, so "not given" stays distinct from any number.
    auto none = parseOptions(std::vector<std::string>{});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.options.headless);
    EXPECT_FALSE(none.options.frames.has_value());
    EXPECT_EQ(none.options.windowWidth, 1280);
    EXPECT_EQ(none.options.logLevel, eng::LogLevel::Warning);
    EXPECT_EQ(none.options.renderer, eng::WindowRenderer::Auto);
    EXPECT_TRUE(parseOptions({"--help"}).options.help);
    EXPECT_TRUE(parseOptions({"-h"}).options.help);
}

TEST(Options, ReadLeftToRightTheLastValueWins) {
    // scripts/play passes its own --assets before the player's arguments.
    auto r = parseOptions({"--assets", "/built", "--mode", "stage", "--assets", "/mine", "--mode",
                           "tutorial", "--seed=9"});
    // Repeating an option is not an error. The "--seed=9" spelling, with the value in the same
    // argument, must work like the two-argument form.
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.assetDir, "/mine");
    EXPECT_EQ(r.options.mode, "tutorial");
    EXPECT_EQ(r.options.seed, 9u);
}

TEST(Options, BadCommandLinesAreRejectedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    };
    // A value that is itself an option is refused too: in "--frames --headless" the second word is
    // taken as a bad number. The --at check spans several options: frame 50 cannot be captured in
    // a run of 10 frames.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"headless"}, "unknown option \"headless\""},
        {{"--frames"}, "--frames needs a positive whole number"},
        {{"--frames", "0"}, "--frames needs a positive whole number"},
        {{"--frames", "-5"}, "--frames needs a positive whole number"},
        {{"--frames", "12x"}, "--frames needs a positive whole number"},
        {{"--frames", "--headless"}, "--frames needs a positive whole number"},
        {{"--at", "5"}, "--at needs --screenshot"},
        {{"--screenshot", "a.png", "--at", "50", "--frames", "10"}, "--at is after the last frame"},
        {{"--screenshot"}, "--screenshot needs a file name"},
        {{"--window", "800"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "800x"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "10x10"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "axb"}, "--window needs WIDTHxHEIGHT"},
        {{"--mode", "fast"}, "--mode needs \"endless\", \"stage\" or \"tutorial\""},
        {{"--stage", "0-1"}, "--stage needs CHAPTER-STAGE"},
        {{"--stage", "1"}, "--stage needs CHAPTER-STAGE"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--assets"}, "--assets needs a folder"},
        {{"--assets", ""}, "--assets needs a folder"},
        {{"--log-level", "loud"}, "--log-level needs error, warning, info or debug"},
        {{"--script"}, "--script needs a file name"},
        {{"--shot-list"}, "--shot-list needs a file name"},
        {{"--renderer", "fast"}, "--renderer needs \"auto\", \"gpu\" or \"cpu\""},
    };
    for (const auto& c : cases) {
        // A valid --headless goes in front of the bad arguments, so a parser that stored options
        // as it read them would be caught by the headless check below.
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = parseOptions(args);
        // Looks for the reason inside the error instead of comparing the whole text, so the
        // message may carry more words around it.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.args[0] << ": " << r.error;
        EXPECT_FALSE(r.options.headless) << "nothing half-applied";
    }
}

TEST(Options, DefaultFolders) {
    desktop::LaunchOptions o;
    o.assetDir = "/given";
    EXPECT_EQ(desktop::resolveAssetDir(o), "/given");
    o.dataDir = "/data";
    EXPECT_EQ(desktop::resolveDataDir(o), "/data");
    // A given data folder wins over the environment, so it has to be emptied before the fallbacks
    // can be seen.
    o.dataDir.clear();
    setenv("XDG_DATA_HOME", "/xdg", 1);
    EXPECT_EQ(desktop::resolveDataDir(o), "/xdg/lumba");
    // XDG_DATA_HOME is tried before HOME, so it must be unset to reach the HOME path. With HOME at
    // /home/p the result gains .local/share before the program's own folder.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    EXPECT_EQ(desktop::resolveDataDir(o), "/home/p/.local/share/lumba");
}
