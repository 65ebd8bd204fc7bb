#pragma once
// HeadlessAudioEngine: plays nothing; records each call so tests can check
// what the game asked for. Keeps the state a caller can query (music playing,
// volumes) consistent with the calls.

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

class HeadlessAudioEngine final : public AudioEngine {
public:
    /// One recorded call: `op` is the method name ("playEffect" ...), `path`
    /// its path argument ("" when it has none), `args` its numeric arguments
    /// in order (bools as 0/1, ids as numbers).
    struct Call {
        std::string op;
        std::string path;
        std::vector<float> args;
    };

    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    /// Calls with the given op, in order.
    std::vector<Call> callsOf(const std::string& op) const;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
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

    /// The music path of the last play (kept after stop), for tests.
    const std::string& currentMusic() const { return music_; }

private:
    void record(const char* op, const std::string& path, std::vector<float> args = {});

    std::vector<Call> calls_;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
    bool ended_ = false;
};

}  // namespace eng
