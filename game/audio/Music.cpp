/*
 * Plays background tunes and sound effects by name, through a table of names and paths read from
 * an XML list. The first getInstance() fills the table and preloads the effects. A play request by
 * name then checks the stored sound switch, looks up the path and passes it to the audio engine,
 * while pause, resume and stop go straight to the engine whatever the switch says.
 */
#include "game/audio/Music.h"

#include <array>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/services/UserDefault.h"
#include "engine/services/Xml.h"
#include "game/audio/SoundNames.h"
#include "game/data/StorageKeys.h"

// Static, so it outlives the instance; init() replaces its whole content.
std::map<std::string, std::string> Music::musicMap;
Music* Music::music = nullptr;

namespace {

// The background tunes: everything else in the list is an effect and preloaded.
constexpr std::array<const char*, 7> kBackgroundNames = {
    SoundNames::kMusic1, SoundNames::kMusic2, SoundNames::kMusic3, SoundNames::kMusicZJM,
    SoundNames::kMh,     SoundNames::kWin,    SoundNames::kFailure};

// A tune missing from the array above would be preloaded as an effect.
bool isBackgroundName(const std::string& name) {
    for (const char* n : kBackgroundNames) {
        if (name == n) return true;
    }
    return false;
}

// The stored switch: true means sound on (the key's name says the opposite).
bool soundOn() {
    // Read again at each play request, so a change counts from the next one; a tune already
    // playing is not stopped by it.
    return eng::UserDefault::getInstance()->getBoolForKey(StorageKeys::kIsOff,
                                                          StorageKeys::kIsOffDefaultForAudio);
}

constexpr const char* kNotFound = "not find musicFile";

}  // namespace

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

Music::~Music() {
    // Clears the shared pointer if this object is destroyed by some other release, so
    // getInstance() cannot return a dead object.
    if (music == this) music = nullptr;
}

bool Music::init() {
    // The table must be filled first, because PreLoadMusic() walks it.
    musicMap = getMusicPath(SoundNames::kMusicList);
    PreLoadMusic();
    return true;
}

// An empty result means the name is unknown, which the callers log before giving up.
std::string Music::pathFor(const std::string& name) const {
    const auto it = musicMap.find(name);
    return it == musicMap.end() ? std::string() : it->second;
}

void Music::playBackroundMusic(std::string name, bool loop) {
    if (!soundOn()) return;
    const std::string path = pathFor(name);
    if (path.empty()) {
        eng::logWarning("%s", kNotFound);
        return;
    }
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    // Reached only once the switch and the name have passed, so a request that is refused leaves
    // the current tune playing.
    audio->stopBackgroundMusic();
    audio->playBackgroundMusic(path, loop);
}

void Music::playYxMusic(std::string name) {
    if (!soundOn()) return;
    const std::string path = pathFor(name);
    if (path.empty()) {
        eng::logWarning("%s", kNotFound);
        return;
    }
    eng::AudioEngine::getInstance()->playEffect(path, false, 1.f, 0.f, 1.f);
}

void Music::playBackroundMusic(int name, bool loop) {}

void Music::playYxMusic(int name) {}

void Music::pauseBackroundMusic() {
    eng::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void Music::resumeMusic() {
    eng::AudioEngine::getInstance()->resumeBackgroundMusic();
}

void Music::stopBackroundMusic() {
    eng::AudioEngine::getInstance()->stopBackgroundMusic();
}

void Music::unLoadMusic() {
    eng::AudioEngine::getInstance()->end();
}

void Music::PreLoadMusic() {
    eng::AudioEngine* audio = eng::AudioEngine::getInstance();
    for (const auto& [name, path] : musicMap) {
        if (!isBackgroundName(name)) audio->preloadEffect(path);
    }
}

std::map<std::string, std::string> Music::getMusicPath(const std::string& file) {
    std::map<std::string, std::string> table;
    eng::XmlDocument doc;
    if (!doc.loadFile(file) || !doc.root()) {
        eng::logWarning("ParserMapXML::getMusicPath(), parser XML error");
        // With an empty table every lookup fails, so play requests only log a warning.
        return table;
    }
    for (const tinyxml2::XMLElement* e = doc.root()->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        if (!eng::Xml::hasAttribute(e, "name") || !eng::Xml::hasAttribute(e, "path")) continue;
        // emplace keeps an existing entry: the first one of a name wins.
        table.emplace(eng::Xml::attribute(e, "name"), eng::Xml::attribute(e, "path"));
    }
    return table;
}
