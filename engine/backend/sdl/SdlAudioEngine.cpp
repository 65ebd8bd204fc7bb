#include "engine/backend/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace eng {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

int mixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create() {
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    if (!engine->open()) return nullptr;
    return engine;
}

SdlAudioEngine::~SdlAudioEngine() {
    end();
}

bool SdlAudioEngine::open() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logWarning("Audio: cannot start SDL audio: %s", SDL_GetError());
            return false;
        }
        initedSdlAudio_ = true;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        logWarning("Audio: no OGG support in the mixer: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("Audio: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        if (initedSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initedSdlAudio_ = false;
        return false;
    }
    const int channels = Mix_AllocateChannels(kInitialChannels);
    channelIds_.assign(static_cast<size_t>(channels), 0);
    channelGains_.assign(static_cast<size_t>(channels), 1.f);
    open_ = true;
    return true;
}

Mix_Music* SdlAudioEngine::loadMusic(const std::string& path) {
    if (music_ && path == musicPath_) return music_;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;  // logged by the lookup
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m) {
        logWarning("Audio: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    music_ = m;
    musicPath_ = path;
    return music_;
}

void SdlAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!open_) return;
    Mix_HaltMusic();
    Mix_Music* m = loadMusic(path);
    if (!m) return;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0)
        logWarning("Audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}
void SdlAudioEngine::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}
void SdlAudioEngine::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
}
bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}
void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (open_ && !Mix_PlayingMusic()) loadMusic(path);
}
void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

Mix_Chunk* SdlAudioEngine::loadChunk(const std::string& path) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;
    auto it = chunks_.find(full);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(full.c_str());
    if (!c) {
        logWarning("Audio: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[full] = c;
    return c;
}

unsigned SdlAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                    float gain) {
    if (!open_) return 0;
    if (pitch != 1.f && !pitchWarned_) {
        logInfo("Audio: pitch is not supported by the mixer; effects play at pitch 1");
        pitchWarned_ = true;
    }
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 && static_cast<int>(channelIds_.size()) < kMaxChannels) {
        const int channels = Mix_AllocateChannels(static_cast<int>(channelIds_.size()) * 2);
        channelIds_.resize(static_cast<size_t>(channels), 0);
        channelGains_.resize(static_cast<size_t>(channels), 1.f);
        ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= static_cast<int>(channelIds_.size())) {
        logDebug("Audio: no free channel for %s", path.c_str());
        return 0;
    }
    const float p = std::clamp(pan, -1.f, 1.f);
    const auto left = static_cast<Uint8>(255.f * std::min(1.f, 1.f - p));
    const auto right = static_cast<Uint8>(255.f * std::min(1.f, 1.f + p));
    Mix_SetPanning(ch, left, right);
    channelGains_[static_cast<size_t>(ch)] = std::clamp(gain, 0.f, 1.f);
    Mix_Volume(ch, mixVolume(effectsVolume_ * channelGains_[static_cast<size_t>(ch)]));
    const unsigned id = nextEffectId_++;
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    channelIds_[static_cast<size_t>(ch)] = id;
    return id;
}

int SdlAudioEngine::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] == id && Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    }
    return -1;
}

void SdlAudioEngine::pauseEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}
void SdlAudioEngine::resumeEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}
void SdlAudioEngine::stopEffect(unsigned id) {
    const int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}
void SdlAudioEngine::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}
void SdlAudioEngine::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}
void SdlAudioEngine::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}
void SdlAudioEngine::preloadEffect(const std::string& path) {
    if (open_) loadChunk(path);
}

void SdlAudioEngine::unloadEffect(const std::string& path) {
    if (!open_) return;
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    auto it = chunks_.find(full);
    if (it == chunks_.end()) return;
    // A chunk must not be freed while a channel plays it.
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second) Mix_HaltChannel(static_cast<int>(ch));
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    if (!open_) return;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        Mix_Volume(static_cast<int>(ch), mixVolume(effectsVolume_ * channelGains_[ch]));
}

void SdlAudioEngine::end() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (initedSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSdlAudio_ = false;
    open_ = false;
}

}  // namespace eng
