#include "game/services/Music.h"

// Playback lands with the engine's audio engine and key-value store; until
// then the front end keeps its table and plays nothing.

std::map<std::string, std::string> Music::musicMap;
Music* Music::music = nullptr;

Music* Music::getInstance() {
    if (!music) {
        music = new Music();
        music->init();
    }
    return music;
}

void Music::destroyInstance() {
    if (music) music->release();
    music = nullptr;
}

Music::Music() = default;
Music::~Music() = default;

bool Music::init() {
    return true;
}

void Music::playBackroundMusic(std::string name, bool loop) {}
void Music::playYxMusic(std::string name) {}
void Music::playBackroundMusic(int name, bool loop) {}
void Music::playYxMusic(int name) {}
void Music::pauseBackroundMusic() {}
void Music::resumeMusic() {}
void Music::stopBackroundMusic() {}
void Music::unLoadMusic() {}
void Music::PreLoadMusic() {}

std::map<std::string, std::string> Music::getMusicPath(const std::string& file) {
    return {};
}

std::string Music::pathFor(const std::string& name) const {
    const auto it = musicMap.find(name);
    return it == musicMap.end() ? std::string() : it->second;
}
