#pragma once
// The audio front end: plays background music and effects by short name.
// A table read once from "sround/config/music.xml" maps names to files (the
// first entry of a name wins). Sound plays only while the stored switch
// "isOff" is true (the name says the opposite of what it does); while it is
// false the play calls do nothing at all, not even log.

#include <map>
#include <string>

#include "engine/base/Ref.h"

class Music : public eng::Ref {
public:
    /// The instance, created (and the audio list read) on the first call.
    static Music* getInstance();
    /// Drops the instance (tests use it to re-read the list).
    static void destroyInstance();

    void playBackroundMusic(std::string name, bool loop);
    void playYxMusic(std::string name);
    /// Kept for callers that name sounds by number; they play nothing.
    void playBackroundMusic(int name, bool loop);
    void playYxMusic(int name);

    void pauseBackroundMusic();
    void resumeMusic();
    void stopBackroundMusic();
    /// Shuts the audio engine down.
    void unLoadMusic();
    /// Preloads every listed sound that is not background music.
    void PreLoadMusic();

    /// Parses an audio list into a name-to-path map: one child element of the
    /// root per sound with the attributes "name" and "path" (children lacking
    /// either are skipped; the first entry of a name wins). Empty, with a log
    /// line, when the file is missing or not XML.
    std::map<std::string, std::string> getMusicPath(const std::string& file);

    /// Name-to-file table (ordered by name).
    static std::map<std::string, std::string> musicMap;

private:
    Music();
    ~Music() override;
    bool init();

    /// The file for `name`, empty when unlisted.
    std::string pathFor(const std::string& name) const;

    static Music* music;
};
