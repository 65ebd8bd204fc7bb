#pragma once
// SdlAudioEngine: SDL2_mixer backend.
//
// Music: one Mix_Music (loaded on play or by preloadBackgroundMusic, kept
// until another path is played). Effects: Mix_Chunk cache by resolved path;
// each play takes a free channel (the channel count grows when all are busy);
// the returned id maps to that channel until the effect ends or is stopped.
// Pan uses Mix_SetPanning; pitch is not supported by the mixer (logged once).
// Gain scales the chunk's volume on its channel together with the effects volume.
//
// Opening: create() opens the device before it returns. openInBackground()
// returns at once and opens the device on a thread of its own (starting the
// sound system and its drivers is slow, and the first frame need not wait for
// it). Until the device is open:
//   - the background music asked for (with its loop flag, pause and volume) is
//     remembered and starts as soon as the device opens;
//   - an effect asked for is dropped (playEffect returns 0): it would sound
//     late, out of step with what caused it;
//   - preloads are queued.
// Preloaded effects are decoded on that thread at low priority (ahead of
// need, in time nobody else wants); an effect played before its turn is
// decoded on the spot, as an effect never preloaded is.
// The engine's calls are for the main thread; they never wait for the device
// or for that thread's decoding (only end() joins it).

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudioEngine final : public AudioEngine {
public:
    /// Opens the audio device now (initialising SDL's audio subsystem when needed);
    /// null (logged) when no device can be opened.
    static std::unique_ptr<SdlAudioEngine> create();
    /// Opens the audio device on a thread of its own (see the header comment); a device
    /// that cannot be opened is logged and the engine plays nothing.
    static std::unique_ptr<SdlAudioEngine> openInBackground();
    ~SdlAudioEngine() override;

    /// Blocks until the device is open or failed to open; true when open.
    bool waitUntilOpen();
    /// Effects queued for decoding and not yet decoded.
    size_t pendingPreloads() const;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void preloadBackgroundMusic(const std::string& path) override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan,
                        float gain) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void stopEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    void end() override;

private:
    enum class Device { Opening, Open, Failed, Ended };

    SdlAudioEngine() = default;
    /// Opens the device; sets `device_` (mutex_ not held: only this thread touches SDL here).
    bool open();
    /// The opening thread: opens, starts the music asked for meanwhile, decodes preloads.
    void openAndPreload();
    /// `full`: the path FileUtils found for `path` ("" when it found none). mutex_ held.
    Mix_Music* loadMusic(const std::string& path, const std::string& full);
    /// The decoded effect for `path`, decoding it now when needed. mutex_ held.
    Mix_Chunk* loadChunk(const std::string& path);
    /// Channel of a live effect id, or -1.
    int channelOf(unsigned id) const;
    /// Starts the music asked for while the device was opening. mutex_ held.
    void startRememberedMusic();

    mutable std::mutex mutex_;  // everything below, between the main thread and opener_
    std::condition_variable changed_;
    Device device_ = Device::Opening;
    bool stopping_ = false;
    bool initedSdlAudio_ = false;
    std::string musicPath_;
    Mix_Music* music_ = nullptr;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    // The music asked for while opening.
    std::string wantedMusic_, wantedFull_;
    bool wantedLoop_ = false;
    bool wantedPaused_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path
    std::deque<std::string> preloads_;          // full paths waiting for the opener
    std::string decoding_;                      // the full path the opener decodes now
    bool discardDecoding_ = false;              // unloaded while the opener decoded it
    /// Per channel: the effect id playing there (0 = none) and its gain.
    std::vector<unsigned> channelIds_;
    std::vector<float> channelGains_;
    unsigned nextEffectId_ = 1;
    bool pitchWarned_ = false;
    bool droppedLogged_ = false;
    std::thread opener_;
};

}  // namespace eng
