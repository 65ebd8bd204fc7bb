// The audio front end over the headless audio recorder: the name table read
// from the audio list, the sound switch, effects and music, preloading.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "game/audio/Music.h"

namespace {

namespace fs = std::filesystem;

// Covers the cases the parser must sort out: a name listed twice with different paths, an effect
// element beside the music ones, an entry without a path and one without a name.
constexpr const char* kList = R"(<?xml version="1.0" encoding="UTF-8"?>
<musics>
  <music name="buy" path="sround/buy.ogg"/>
  <music name="musicZJM" path="sround/zjm.ogg"/>
  <music name="buy" path="sround/other_buy.ogg"/>
  <effect name="jump1" path="sround/jump1.ogg"/>
  <music name="nopath"/>
  <music path="sround/noname.ogg"/>
</musics>
)";

// Gives each test an empty resource folder, its own settings file, a recording audio engine and a
// captured log. A test writes its list before the first Music::getInstance(), since the table is
// read when the instance is created.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name and the random seed keep folders of different tests apart; remove_all
        // clears whatever an earlier run with the same name left behind.
        dir = fs::temp_directory_path() /
              ("lumba_music_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "sround/config");
        eng::FileUtils::getInstance()->setResourceRoot(dir.string());
        eng::UserDefault::getInstance()->setPath((dir / "kv.json").string());
        auto recorder = std::make_unique<eng::HeadlessAudioEngine>();
        // The audio engine takes ownership on the next line, so this borrowed pointer is taken
        // before the move. It stays valid until TearDown destroys the engine.
        audio = recorder.get();
        eng::AudioEngine::setInstance(std::move(recorder));
        eng::setLogSink([this](const std::string& line) { logged.push_back(line); });
        Music::destroyInstance();
    }
    void TearDown() override {
        Music::destroyInstance();
        // The sink writes into this fixture's list, so it must be gone before the fixture is.
        eng::setLogSink(nullptr);
        eng::AudioEngine::destroyInstance();
        eng::UserDefault::destroyInstance();
        eng::FileUtils::destroyInstance();
        fs::remove_all(dir);
    }
    void writeList(const std::string& text) {
        std::ofstream(dir / "sround/config/music.xml") << text;
    }
    // The key reads the opposite way from its effect: true under "isOff" turns the sound on, while
    // false or a missing key keeps it silent.
    void soundOn(bool on) { eng::UserDefault::getInstance()->setBoolForKey("isOff", on); }
    bool loggedLine(const std::string& text) const {
        for (const auto& l : logged) {
            if (l.find(text) != std::string::npos) return true;
        }
        return false;
    }
    // Counts started sounds only; preloads and stops are recorded too but do not count as playing.
    size_t plays() const {
        return audio->callsOf("playEffect").size() + audio->callsOf("playBackgroundMusic").size();
    }

    fs::path dir;
    eng::HeadlessAudioEngine* audio = nullptr;
    std::vector<std::string> logged;
};

TEST_F(MusicTest, TableKeepsFirstEntryOfANameAndSkipsIncompleteOnes) {
    writeList(kList);
    Music::getInstance();
    EXPECT_EQ(Music::musicMap,
              (std::map<std::string, std::string>{{"buy", "sround/buy.ogg"},
                                                  {"jump1", "sround/jump1.ogg"},
                                                  {"musicZJM", "sround/zjm.ogg"}}));
}

TEST_F(MusicTest, EffectsArePreloadedBackgroundMusicIsNot) {
    writeList(kList);
    Music::getInstance();
    std::vector<std::string> preloaded;
    for (const auto& c : audio->callsOf("preloadEffect")) preloaded.push_back(c.path);
    // "buy" is a music element and is still preloaded, so the element's tag does not decide what
    // counts as background music. Only musicZJM is left out.
    EXPECT_EQ(preloaded, (std::vector<std::string>{"sround/buy.ogg", "sround/jump1.ogg"}));
}

TEST_F(MusicTest, NothingPlaysOrLogsWhileTheSwitchIsFalseOrAbsent) {
    writeList(kList);
    Music* music = Music::getInstance();
    // The switch is tested before the name is looked up: an unlisted name logs nothing while the
    // sound is off, and the current tune is not even stopped. The first pass runs without the key,
    // and the line at the end of the loop stores false for the second.
    for (int pass = 0; pass < 2; ++pass) {  // absent key, then explicitly false
        logged.clear();
        music->playYxMusic("buy");
        music->playYxMusic("unlisted");
        music->playBackroundMusic("musicZJM", true);
        music->playBackroundMusic("unlisted", false);
        EXPECT_EQ(plays(), 0u);
        EXPECT_TRUE(audio->callsOf("stopBackgroundMusic").empty());
        EXPECT_TRUE(logged.empty());
        soundOn(false);
    }
}

TEST_F(MusicTest, EffectPlaysOnceUnloopedAtUnitPitchAndGain) {
    writeList(kList);
    soundOn(true);
    Music::getInstance()->playYxMusic("buy");
    const auto effects = audio->callsOf("playEffect");
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0].path, "sround/buy.ogg");
    // The recorder keeps arguments as floats, so the leading 0 is the loop flag set to false.
    EXPECT_EQ(effects[0].args, (std::vector<float>{0.f, 1.f, 0.f, 1.f}));
}

TEST_F(MusicTest, BackgroundMusicStopsTheCurrentTuneThenPlaysWithTheLoopFlag) {
    writeList(kList);
    soundOn(true);
    Music::getInstance();
    audio->clearCalls();  // drop the preloads
    Music::getInstance()->playBackroundMusic("musicZJM", true);
    const auto& calls = audio->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "stopBackgroundMusic");
    EXPECT_EQ(calls[1].op, "playBackgroundMusic");
    EXPECT_EQ(calls[1].path, "sround/zjm.ogg");
    ASSERT_FALSE(calls[1].args.empty());
    // The loop flag again, here 1 for true.
    EXPECT_EQ(calls[1].args[0], 1.f);

    Music::getInstance()->pauseBackroundMusic();
    Music::getInstance()->resumeMusic();
    EXPECT_EQ(audio->callsOf("pauseBackgroundMusic").size(), 1u);
    EXPECT_EQ(audio->callsOf("resumeBackgroundMusic").size(), 1u);
}

TEST_F(MusicTest, UnlistedNameLogsAndPlaysNothing) {
    writeList(kList);
    soundOn(true);
    Music* music = Music::getInstance();
    music->playYxMusic("thorn");
    music->playBackroundMusic("win", false);
    music->playYxMusic(3);  // numbered overloads do nothing
    music->playBackroundMusic(3, true);
    EXPECT_EQ(plays(), 0u);
    EXPECT_TRUE(loggedLine("not find musicFile"));
}

TEST_F(MusicTest, MissingOrMalformedListGivesAnEmptyTable) {
    // The null entry has to come first: a list once written stays in the folder, so the
    // missing-file case is possible only before the others. The second text breaks off inside its
    // closing tag, and its complete "buy" entry must not survive either.
    const char* lists[] = {nullptr, "<musics><music name=\"buy\" path=\"a.ogg\"></musics",
                           "not xml at all"};
    for (const char* text : lists) {
        if (text) writeList(text);
        logged.clear();
        // Drops the table from the previous case, so the next getInstance() reads the list afresh.
        // Each case then logs twice: once for the failed parse and once for the name that cannot
        // be found.
        Music::destroyInstance();
        soundOn(true);
        Music::getInstance()->playYxMusic("buy");
        EXPECT_TRUE(Music::musicMap.empty());
        EXPECT_TRUE(loggedLine("ParserMapXML::getMusicPath(), parser XML error"));
        EXPECT_TRUE(loggedLine("not find musicFile"));
        EXPECT_EQ(plays(), 0u);
    }
}

}  // namespace
