/*
 * Keeps the one process-wide engine in a function-local static, created on first use. An engine
 * being replaced or removed is ended first; a lookup on an empty slot installs a headless one.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/HeadlessAudioEngine.h"

namespace eng {

namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!slot()) slot() = std::make_unique<HeadlessAudioEngine>();
    return slot().get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    if (slot()) slot()->end();
    slot() = std::move(engine);
}

void AudioEngine::destroyInstance() {
    if (slot()) slot()->end();
    slot().reset();
}

}  // namespace eng
