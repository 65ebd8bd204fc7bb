#pragma once
// SdlAudioEngine: SDL2_mixer backend.
//
// Music: one Mix_Music (loaded on play or by preloadBackgroundMusic, kept
// until another path is played). Effects: Mix_Chunk cache by resolved path;
// each play takes a free channel (the channel count grows when all are busy);
// the returned id maps to that channel until the effect ends or is stopped.
// Pan uses Mix_SetPanning; pitch is not supported by the mixer (logged once).
// Gain scales the chunk's volume on its channel together with the effects volume.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace eng {

class SdlAudioEngine final : public AudioEngine {
public:
    /// Opens the audio device (initialising SDL's audio subsystem when needed);
    /// null (logged) when no device can be opened.
    static std::unique_ptr<SdlAudioEngine> create();
    ~SdlAudioEngine() override;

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
    SdlAudioEngine() = default;
    bool open();
    Mix_Music* loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);
    /// Channel of a live effect id, or -1.
    int channelOf(unsigned id) const;

    bool open_ = false;
    bool initedSdlAudio_ = false;
    std::string musicPath_;
    Mix_Music* music_ = nullptr;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    std::map<std::string, Mix_Chunk*> chunks_;
    /// Per channel: the effect id playing there (0 = none) and its gain.
    std::vector<unsigned> channelIds_;
    std::vector<float> channelGains_;
    unsigned nextEffectId_ = 1;
    bool pitchWarned_ = false;
};

}  // namespace eng
