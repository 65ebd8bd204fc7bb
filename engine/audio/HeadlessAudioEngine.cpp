/*
 * Stands in for a real audio device: each call is first appended to calls_, then updates the small
 * state that the getters report. Recording comes before the ended_ checks, so calls made after
 * end() still show up in the list although they no longer start music or hand out effect ids.
 */
#include "engine/audio/HeadlessAudioEngine.h"

#include <algorithm>

namespace eng {

namespace {
float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

std::vector<HeadlessAudioEngine::Call> HeadlessAudioEngine::callsOf(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

// Arguments are stored as given, so a volume of 1.5 is recorded as 1.5 while the getter reports
// the clamped 1.
void HeadlessAudioEngine::record(const char* op, const std::string& path, std::vector<float> args) {
    calls_.push_back(Call{op, path, std::move(args)});
}

void HeadlessAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic", path, {loop ? 1.f : 0.f});
    if (ended_) return;
    music_ = path;
    // An empty path replaces the current music but counts as nothing playing.
    musicPlaying_ = !path.empty();
    musicPaused_ = false;
}

void HeadlessAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic", "");
    // Only playing music can become paused, so a later resume cannot start music that was stopped
    // or never played.
    if (musicPlaying_) {
        musicPlaying_ = false;
        musicPaused_ = true;
    }
}

void HeadlessAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic", "");
    if (musicPaused_ && !ended_) {
        musicPlaying_ = true;
        musicPaused_ = false;
    }
}

void HeadlessAudioEngine::stopBackgroundMusic() {
    record("stopBackgroundMusic", "");
    musicPlaying_ = false;
    musicPaused_ = false;
}

void HeadlessAudioEngine::preloadBackgroundMusic(const std::string& path) {
    record("preloadBackgroundMusic", path);
}

void HeadlessAudioEngine::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume", "", {volume});
    musicVolume_ = clamp01(volume);
}

unsigned HeadlessAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                         float gain) {
    record("playEffect", path, {loop ? 1.f : 0.f, pitch, pan, gain});
    if (ended_ || path.empty()) return 0;
    // Ids count up from 1, which leaves 0 free to mean that nothing was played.
    return nextEffectId_++;
}

void HeadlessAudioEngine::pauseEffect(unsigned id) {
    record("pauseEffect", "", {static_cast<float>(id)});
}
void HeadlessAudioEngine::resumeEffect(unsigned id) {
    record("resumeEffect", "", {static_cast<float>(id)});
}
void HeadlessAudioEngine::stopEffect(unsigned id) {
    record("stopEffect", "", {static_cast<float>(id)});
}
void HeadlessAudioEngine::pauseAllEffects() {
    record("pauseAllEffects", "");
}
void HeadlessAudioEngine::resumeAllEffects() {
    record("resumeAllEffects", "");
}
void HeadlessAudioEngine::stopAllEffects() {
    record("stopAllEffects", "");
}
void HeadlessAudioEngine::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
}
void HeadlessAudioEngine::unloadEffect(const std::string& path) {
    record("unloadEffect", path);
}

void HeadlessAudioEngine::setEffectsVolume(float volume) {
    record("setEffectsVolume", "", {volume});
    effectsVolume_ = clamp01(volume);
}

void HeadlessAudioEngine::end() {
    record("end", "");
    // Nothing in this class clears the flag again, so play and resume stay without effect from
    // here on.
    ended_ = true;
    musicPlaying_ = false;
    musicPaused_ = false;
}

}  // namespace eng
