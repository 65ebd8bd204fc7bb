#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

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

/// A mono 16-bit WAV of a 440 Hz tone, `seconds` long, at 44.1 kHz.
void writeTone(const std::filesystem::path& file, double seconds) {
    const uint32_t rate = 44100, samples = uint32_t(rate * seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i)
        u16(uint16_t(int16_t(12000 * std::sin(2 * M_PI * 440 * i / rate))));
}

class DiskAudio {
public:
    explicit DiskAudio(const std::string& file)
        : saved_(std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "") {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskAudio() { ::setenv("SDL_AUDIODRIVER", saved_.c_str(), 1); }

private:
    std::string saved_;
};

/// Samples of the recorded 16-bit output louder than the silence around the tones.
size_t loudSamples(const std::string& recorded) {
    std::ifstream in(recorded, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t sample = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        if (sample > 2000 || sample < -2000) ++loud;
    }
    return loud;
}

TEST_F(AudioEngineTest, SdlEnginePlaysWhatItIsGivenIntoTheDevice) {
    // SDL's disk driver is a device that writes the mixed output to a file.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumba-audio-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    writeTone(dir / "tone.wav", 0.4);
    const std::string recorded = (dir / "out.raw").string();
    {
        DiskAudio disk(recorded);
        std::unique_ptr<SdlAudioEngine> sdl = SdlAudioEngine::create();
        ASSERT_NE(sdl, nullptr) << "the mixer did not open the disk device";
        // Missing files play nothing.
        EXPECT_EQ(sdl->playEffect("no/such/effect.ogg", false, 2.f, 0.f, 1.f), 0u);
        sdl->playBackgroundMusic("no/such/music.ogg", true);
        EXPECT_FALSE(sdl->isBackgroundMusicPlaying());
        EXPECT_NE(sdl->playEffect((dir / "tone.wav").string(), false, 1.f, 0.f, 1.f), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        sdl->end();
        sdl->end();  // twice is harmless
    }
    // The tone is 0.4 s of 44.1 kHz on two channels; most of its samples are loud.
    EXPECT_GT(loudSamples(recorded), size_t(44100 * 2 * 0.4 / 4))
        << std::filesystem::file_size(recorded) << " bytes recorded";
    std::filesystem::remove_all(dir);
}

/// SDL's disk driver for the scope of a test: the mixed output goes to `file`.
// The device opens on a thread of its own: the music asked for before it is open starts once
// it is, preloads are taken, and effects asked for once it is open play.
TEST_F(AudioEngineTest, SdlEngineOpenedInBackgroundPlaysTheMusicAskedForMeanwhile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumba-audio-late-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    writeTone(dir / "music.wav", 1.0);
    writeTone(dir / "effect.wav", 0.2);
    const std::string recorded = (dir / "out.raw").string();
    {
        DiskAudio disk(recorded);
        std::unique_ptr<SdlAudioEngine> sdl = SdlAudioEngine::openInBackground();
        ASSERT_NE(sdl, nullptr);
        sdl->playBackgroundMusic((dir / "music.wav").string(), false);
        sdl->preloadEffect((dir / "effect.wav").string());
        sdl->preloadEffect("no/such/effect.ogg");      // missing: not queued, nothing breaks
        EXPECT_TRUE(sdl->isBackgroundMusicPlaying());  // asked for, open or not
        ASSERT_TRUE(sdl->waitUntilOpen()) << "the mixer did not open the disk device";
        EXPECT_TRUE(sdl->isBackgroundMusicPlaying());
        EXPECT_NE(sdl->playEffect((dir / "effect.wav").string(), false, 1.f, 0.f, 1.f), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        sdl->end();
    }
    // The music (1 s of 44.1 kHz on two channels, most samples loud) reached the device, not
    // only the 0.2 s effect.
    EXPECT_GT(loudSamples(recorded), size_t(44100 * 2 * 0.6));
    std::filesystem::remove_all(dir);
}

// Pausing or stopping right after asking holds whether or not the device had opened yet.
TEST_F(AudioEngineTest, SdlEngineOpenedInBackgroundKeepsPauseAndStopAskedMeanwhile) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("lumba-audio-held-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    writeTone(dir / "music.wav", 1.0);
    const std::string recorded = (dir / "out.raw").string();
    {
        DiskAudio disk(recorded);
        std::unique_ptr<SdlAudioEngine> paused = SdlAudioEngine::openInBackground();
        paused->playBackgroundMusic((dir / "music.wav").string(), true);
        paused->pauseBackgroundMusic();
        ASSERT_TRUE(paused->waitUntilOpen());
        EXPECT_FALSE(paused->isBackgroundMusicPlaying());
        paused->resumeBackgroundMusic();
        EXPECT_TRUE(paused->isBackgroundMusicPlaying());
        paused->end();
        std::unique_ptr<SdlAudioEngine> stopped = SdlAudioEngine::openInBackground();
        stopped->playBackgroundMusic((dir / "music.wav").string(), true);
        stopped->stopBackgroundMusic();
        ASSERT_TRUE(stopped->waitUntilOpen());
        EXPECT_FALSE(stopped->isBackgroundMusicPlaying());
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng
