#pragma once
// AudioEngine: background music and sound effects.
//
// One background music track at a time; any number of effects, each play
// returning an id (> 0; 0 = nothing played). Paths are content names resolved
// through FileUtils by the backend. Volumes and gains are 0..1; pan is -1
// (left) .. 1 (right); pitch 1 = unchanged (a backend that cannot change pitch
// plays at 1 and logs that once).
//
// Backends: `SdlAudioEngine` (SDL2_mixer) for the desktop program and
// `HeadlessAudioEngine`, which plays nothing and records every call for tests.
// `getInstance()` returns the engine installed by `setInstance` (the backend
// does it at start-up), or a headless one when none was installed.
// Main thread only.

#include <memory>
#include <string>

namespace eng {

class AudioEngine {
public:
    static AudioEngine* getInstance();
    /// Installs the process-wide engine (the previous one is ended and destroyed).
    static void setInstance(std::unique_ptr<AudioEngine> engine);
    /// Ends and destroys the installed engine; the next getInstance makes a headless one.
    static void destroyInstance();

    virtual ~AudioEngine() = default;

    // --- background music ---------------------------------------------------
    /// Stops any current music and plays `path`, repeating while `loop`.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    /// True while music plays (false when paused, stopped or finished).
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // --- effects -------------------------------------------------------------
    /// Plays an effect; returns its id, or 0 when nothing could be played.
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                                float pan = 0.f, float gain = 1.f) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    /// Loads an effect into the cache so its first play does not stall.
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    /// Stops everything and releases the device and every loaded sound.
    /// Further calls are ignored until a new engine is installed.
    virtual void end() = 0;
};

}  // namespace eng
