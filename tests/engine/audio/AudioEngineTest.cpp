#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/backend/sdl/SdlAudioEngine.h"

namespace eng {
namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void TearDown() override { AudioEngine::destroyInstance(); }
};

TEST_F(AudioEngineTest, DefaultInstanceIsTheHeadlessRecorder) {
    auto* rec = dynamic_cast<HeadlessAudioEngine*>(AudioEngine::getInstance());
    ASSERT_NE(rec, nullptr);
    AudioEngine* audio = AudioEngine::getInstance();
    audio->preloadEffect("sround/buy.ogg");
    audio->playBackgroundMusic("sround/music1.ogg", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    const unsigned id1 = audio->playEffect("sround/buy.ogg", false, 1.f, 0.f, 1.f);
    const unsigned id2 = audio->playEffect("sround/jump1.ogg", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(id1, 0u);
    EXPECT_NE(id1, id2);
    EXPECT_EQ(audio->playEffect("", false, 1.f, 0.f, 1.f), 0u);
    audio->stopEffect(id2);
    audio->setEffectsVolume(2.f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);  // clamped
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());

    const auto& calls = rec->calls();
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0].op, "preloadEffect");
    EXPECT_EQ(calls[0].path, "sround/buy.ogg");
    EXPECT_EQ(calls[1].op, "playBackgroundMusic");
    EXPECT_EQ(calls[1].args, std::vector<float>{1.f});
    const auto effects = rec->callsOf("playEffect");
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ(effects[1].path, "sround/jump1.ogg");
    EXPECT_EQ(effects[1].args, (std::vector<float>{1.f, 1.5f, -0.5f, 0.25f}));
    EXPECT_EQ(rec->callsOf("stopEffect")[0].args, std::vector<float>{static_cast<float>(id2)});
    EXPECT_EQ(rec->currentMusic(), "sround/music1.ogg");
}

TEST_F(AudioEngineTest, EndStopsEverythingAndLaterPlaysDoNothing) {
    auto* rec = new HeadlessAudioEngine();
    AudioEngine::setInstance(std::unique_ptr<AudioEngine>(rec));
    EXPECT_EQ(AudioEngine::getInstance(), rec);
    rec->playBackgroundMusic("m.ogg", false);
    rec->end();
    EXPECT_FALSE(rec->isBackgroundMusicPlaying());
    EXPECT_EQ(rec->playEffect("e.ogg", false, 1.f, 0.f, 1.f), 0u);
    rec->playBackgroundMusic("m.ogg", true);
    EXPECT_FALSE(rec->isBackgroundMusicPlaying());
    EXPECT_EQ(rec->callsOf("end").size(), 1u);
}

TEST_F(AudioEngineTest, SdlBackendOpensOnTheDummyDriverOrFailsCleanly) {
    // SDL_AUDIODRIVER=dummy in tests: the device may open; either way no crash,
    // and a missing file plays nothing.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<SdlAudioEngine> sdl = SdlAudioEngine::create();
    if (!sdl) GTEST_SKIP() << "no audio device";
    EXPECT_EQ(sdl->playEffect("no/such/effect.ogg", false, 2.f, 0.f, 1.f), 0u);
    sdl->playBackgroundMusic("no/such/music.ogg", true);
    EXPECT_FALSE(sdl->isBackgroundMusicPlaying());
    sdl->end();
    sdl->end();  // twice is harmless
}

}  // namespace
}  // namespace eng
