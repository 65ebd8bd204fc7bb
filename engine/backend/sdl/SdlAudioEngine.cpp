/*
 * Plays music and effects through SDL_mixer, with the device opened either by the caller or on a
 * background thread. While it is opening, the last music request is remembered and started later,
 * preloads are queued and effects are dropped. The same thread then stays on to decode queued
 * effects into chunks_. mutex_ guards the state both threads share, and device_ decides whether a
 * call may reach the mixer. end() must join the thread before sounds are freed and the device is
 * closed.
 */
#include "engine/backend/sdl/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/ThreadPriority.h"
#include "engine/resources/FileUtils.h"

namespace eng {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// Maps 0..1 to the mixer's 0..128, rounding to nearest: 0.7 gives 89.6 + 0.5, cut to 90.
int mixVolume(float v) {
    return static_cast<int>(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f);
}
}  // namespace

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::create() {
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    if (!engine->open()) return nullptr;
    return engine;
}

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::openInBackground() {
    std::unique_ptr<SdlAudioEngine> engine(new SdlAudioEngine());
    // The thread holds a plain pointer to the engine; this works because the destructor calls
    // end(), which joins the thread before the members go away.
    engine->opener_ = std::thread([e = engine.get()] { e->openAndPreload(); });
    return engine;
}

SdlAudioEngine::~SdlAudioEngine() {
    end();
}

// The slow device calls run without the lock, so other threads can go on queueing requests; the
// lock is taken only to publish the outcome.
bool SdlAudioEngine::open() {
    bool inited = false;
    // Notes whether SDL audio was started here, so that a failure or end() shuts it down only in
    // that case.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            logWarning("Audio: cannot start SDL audio: %s", SDL_GetError());
            std::lock_guard<std::mutex> lock(mutex_);
            device_ = Device::Failed;
            return false;
        }
        inited = true;
    }
    // Lack of OGG is not fatal: the device can still open and play other formats.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        logWarning("Audio: no OGG support in the mixer: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("Audio: cannot open the audio device: %s", Mix_GetError());
        Mix_Quit();
        if (inited) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::lock_guard<std::mutex> lock(mutex_);
        device_ = Device::Failed;
        return false;
    }
    const int channels = Mix_AllocateChannels(kInitialChannels);
    std::lock_guard<std::mutex> lock(mutex_);
    initedSdlAudio_ = inited;
    // One entry per mixer channel, holding the id of its latest effect; 0 means the channel has
    // not been used.
    channelIds_.assign(static_cast<size_t>(channels), 0);
    channelGains_.assign(static_cast<size_t>(channels), 1.f);
    device_ = Device::Open;
    return true;
}

void SdlAudioEngine::openAndPreload() {
    const bool opened = open();
    std::unique_lock<std::mutex> lock(mutex_);
    if (opened) {
        Mix_VolumeMusic(mixVolume(musicVolume_));
        startRememberedMusic();
    } else {
        logWarning("Audio: no sound (the audio device did not open)");
        // With no device nothing will be decoded, so the queue is emptied and pendingPreloads()
        // does not keep reporting it.
        preloads_.clear();
    }
    // Wakes waitUntilOpen(), whether the opening worked or not.
    changed_.notify_all();
    if (!opened) return;
    // What is left is ahead-of-need work: it takes no CPU the frames want.
    lock.unlock();
    lowerThisThreadPriority();
    lock.lock();
    for (;;) {
        // The wait gives up the lock while sleeping. stopping_ is tested first afterwards, so
        // files still queued at shutdown are not decoded.
        changed_.wait(lock, [this] { return stopping_ || !preloads_.empty(); });
        if (stopping_) return;
        decoding_ = preloads_.front();
        preloads_.pop_front();
        if (chunks_.count(decoding_)) {
            decoding_.clear();
            continue;
        }
        // A private copy, since decoding_ is shared and the lock is about to be released.
        const std::string full = decoding_;
        // Reading and decoding happen unlocked, so that a play or pause on the main thread does
        // not wait for a whole file.
        lock.unlock();
        Mix_Chunk* c = Mix_LoadWAV(full.c_str());
        if (!c) logWarning("Audio: cannot load effect %s: %s", full.c_str(), Mix_GetError());
        lock.lock();
        // Decoded meanwhile on the main thread, or unloaded: this copy is not wanted.
        if (c && (chunks_.count(full) || discardDecoding_ || device_ != Device::Open)) {
            Mix_FreeChunk(c);
            c = nullptr;
        }
        if (c) chunks_[full] = c;
        decoding_.clear();
        // The discard mark concerns one decode only; left set, it would throw away the next file
        // as well.
        discardDecoding_ = false;
    }
}

// Runs on the opener thread with mutex_ held, using the full path that was looked up when the
// music was requested.
void SdlAudioEngine::startRememberedMusic() {
    if (wantedMusic_.empty()) return;
    const std::string path = std::move(wantedMusic_);
    // A moved-from string has no guaranteed content, so it is cleared explicitly; the remembered
    // request is thereby used only once.
    wantedMusic_.clear();
    Mix_Music* m = loadMusic(path, wantedFull_);
    if (!m) return;
    // For music, -1 repeats without end and 1 plays the track once.
    if (Mix_PlayMusic(m, wantedLoop_ ? -1 : 1) != 0)
        logWarning("Audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
    else if (wantedPaused_)
        Mix_PauseMusic();
}

// Blocks while the device is opening; false means that it failed or that the engine has been
// ended.
bool SdlAudioEngine::waitUntilOpen() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return device_ != Device::Opening; });
    return device_ == Device::Open;
}

size_t SdlAudioEngine::pendingPreloads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The file being decoded has already left the queue, so it is added: two queued and one in
    // progress give 3.
    return preloads_.size() + (decoding_.empty() ? 0 : 1);
}

// Expects mutex_ to be held. At most one track is loaded at a time, and asking again for the same
// path returns it without touching the disk.
Mix_Music* SdlAudioEngine::loadMusic(const std::string& path, const std::string& full) {
    if (music_ && path == musicPath_) return music_;
    if (full.empty()) return nullptr;  // logged by the lookup
    // The new track is loaded before the old one is freed, so a failed load leaves music_ and
    // musicPath_ valid.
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == Device::Opening) {
        // Looked up now: file lookups belong to the main thread.
        wantedFull_ = FileUtils::getInstance()->fullPathForFilename(path);
        // A file that was not found is remembered as no music, which also drops an earlier
        // request.
        wantedMusic_ = wantedFull_.empty() ? "" : path;
        wantedLoop_ = loop;
        wantedPaused_ = false;
        return;
    }
    if (device_ != Device::Open) return;
    // Halted before loading, so the old track falls silent even if the new one cannot be loaded.
    Mix_HaltMusic();
    Mix_Music* m = loadMusic(path, FileUtils::getInstance()->fullPathForFilename(path));
    if (!m) return;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0)
        logWarning("Audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlAudioEngine::pauseBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only noted for now; the opener starts the remembered music and then pauses it, so a later
    // resume has something to continue.
    if (device_ == Device::Opening) wantedPaused_ = true;
    if (device_ == Device::Open) Mix_PauseMusic();
}
void SdlAudioEngine::resumeBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == Device::Opening) wantedPaused_ = false;
    if (device_ == Device::Open) Mix_ResumeMusic();
}
void SdlAudioEngine::stopBackgroundMusic() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == Device::Opening) wantedMusic_.clear();
    if (device_ == Device::Open) Mix_HaltMusic();
}
bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Until the device is open the answer comes from the remembered request, so callers see the
    // music they asked for as playing.
    if (device_ == Device::Opening) return !wantedMusic_.empty() && !wantedPaused_;
    // The mixer still counts paused music as playing, hence the separate pause test.
    return device_ == Device::Open && Mix_PlayingMusic() && !Mix_PausedMusic();
}
void SdlAudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Loading another track frees the current one, so preloading is skipped while music is playing
    // or paused.
    if (device_ == Device::Open && !Mix_PlayingMusic())
        loadMusic(path, FileUtils::getInstance()->fullPathForFilename(path));
}
void SdlAudioEngine::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept even without an open device; the opener applies it before starting the music.
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
    if (device_ == Device::Open) Mix_VolumeMusic(mixVolume(musicVolume_));
}

// Expects mutex_ to be held. Chunks are cached by full path, so two names that resolve to the same
// file share one decoded copy.
Mix_Chunk* SdlAudioEngine::loadChunk(const std::string& path) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return nullptr;
    auto it = chunks_.find(full);
    if (it != chunks_.end()) return it->second;
    // Wanted before its turn: decoded here (the opener's own copy of a file it
    // is decoding right now is thrown away), rather than waited for.
    preloads_.erase(std::remove(preloads_.begin(), preloads_.end(), full), preloads_.end());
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == Device::Opening && !droppedLogged_) {
        logInfo("Audio: effects asked for before the audio device is open are not played");
        droppedLogged_ = true;
    }
    // Returning 0 tells the caller there is no effect to pause or stop later.
    if (device_ != Device::Open) return 0;
    if (pitch != 1.f && !pitchWarned_) {
        logInfo("Audio: pitch is not supported by the mixer; effects play at pitch 1");
        pitchWarned_ = true;
    }
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk) return 0;
    // Channel -1 asks for a free one. The last argument counts repeats, so 0 plays the effect
    // once, unlike the 1 used for music.
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // When every channel is busy their number doubles, 16 to 32 and so on up to 256, and the play
    // is tried once more. At 256 the effect is given up instead.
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
    // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, and pan 0 leaves
    // both at 255.
    const float p = std::clamp(pan, -1.f, 1.f);
    const auto left = static_cast<Uint8>(255.f * std::min(1.f, 1.f - p));
    const auto right = static_cast<Uint8>(255.f * std::min(1.f, 1.f + p));
    Mix_SetPanning(ch, left, right);
    channelGains_[static_cast<size_t>(ch)] = std::clamp(gain, 0.f, 1.f);
    // Set on each play, because a channel keeps the volume of the effect it played before. With
    // effects volume 0.5 and gain 0.5 the mixer gets 32 of 128.
    Mix_Volume(ch, mixVolume(effectsVolume_ * channelGains_[static_cast<size_t>(ch)]));
    const unsigned id = nextEffectId_++;
    // If the counter wraps around it skips 0, which is reserved for nothing played.
    if (nextEffectId_ == 0) nextEffectId_ = 1;
    channelIds_[static_cast<size_t>(ch)] = id;
    return id;
}

// An id stays in its slot after the sound ends, so the channel must also be active for a match.
// Once the channel is reused its slot holds a newer id, and the old one finds nothing.
int SdlAudioEngine::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] == id && Mix_Playing(static_cast<int>(ch))) return static_cast<int>(ch);
    }
    return -1;
}

void SdlAudioEngine::pauseEffect(unsigned id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Pause(ch);
}
void SdlAudioEngine::resumeEffect(unsigned id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Paused channels still count as playing in the mixer, so this lookup finds them.
    const int ch = channelOf(id);
    if (ch >= 0) Mix_Resume(ch);
}
void SdlAudioEngine::stopEffect(unsigned id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}
void SdlAudioEngine::pauseAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Channel -1 addresses all channels at once.
    if (device_ == Device::Open) Mix_Pause(-1);
}
void SdlAudioEngine::resumeAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == Device::Open) Mix_Resume(-1);
}
void SdlAudioEngine::stopAllEffects() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == Device::Open) Mix_HaltChannel(-1);
}

void SdlAudioEngine::preloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ == Device::Failed || device_ == Device::Ended) return;
    if (!opener_.joinable()) {  // opened by create(): decoded now, as it always was
        loadChunk(path);
        return;
    }
    // Resolved here, so that the background thread only handles full paths and does no lookups.
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty() || chunks_.count(full) || full == decoding_) return;
    // A file is queued at most once; repeated preloads of the same effect cost no extra decoding.
    if (std::find(preloads_.begin(), preloads_.end(), full) != preloads_.end()) return;
    preloads_.push_back(full);
    changed_.notify_all();
}

void SdlAudioEngine::unloadEffect(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // Dropped from the queue too, or the opener would load the effect again after this call.
    preloads_.erase(std::remove(preloads_.begin(), preloads_.end(), full), preloads_.end());
    if (full == decoding_) discardDecoding_ = true;
    auto it = chunks_.find(full);
    if (it == chunks_.end() || device_ != Device::Open) return;
    // A chunk must not be freed while a channel plays it.
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second) Mix_HaltChannel(static_cast<int>(ch));
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioEngine::setEffectsVolume(float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
    if (device_ != Device::Open) return;
    // Each channel's own gain is kept: at gain 0.5, a new volume of 0.8 gives 0.4, which is 51 of
    // 128.
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        Mix_Volume(static_cast<int>(ch), mixVolume(effectsVolume_ * channelGains_[ch]));
}

// Can be called repeatedly, as happens when setInstance ends an engine and its destructor does so
// again: once device_ is no longer Open, nothing is released a second time.
void SdlAudioEngine::end() {
    {
        // This block releases the lock before the join, since the opener needs the mutex to see
        // stopping_ and leave its loop. Joining with it held would deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    // (An opening under way finishes first: SDL is not left half started.)
    if (opener_.joinable()) opener_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    if (device_ != Device::Open) {
        if (device_ == Device::Opening) device_ = Device::Ended;
        return;
    }
    // Playback stops before the music and chunks are freed, and these are freed before the mixer
    // closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    preloads_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    // SDL audio that was already running before open() is left running for its other users.
    if (initedSdlAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initedSdlAudio_ = false;
    device_ = Device::Ended;
}

}  // namespace eng
