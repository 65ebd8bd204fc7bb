#pragma once
// Reads the map lists and builds the ring of segments of a run.
//
// List shapes (element names are not read, only nesting and order; each
// leaf's text is a TMX path):
//   "map/config/gk.xml"     root > chapter > stage > segment
//   "map/config/wuxian.xml" root > theme > sequence > segment
//   "map/config/cj.xml"     root > segment
// Every reader returns an empty list (with a log line) on a read or parse
// failure or a missing chapter/stage/theme/sequence; a segment that fails
// to load is skipped.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "game/actors/MyTiledMap.h"

class ParserMapXML {
public:
    using MapList = std::vector<eng::RefPtr<MyTiledMap>>;

    /// The ring of a level-mode stage (GkInfo::currentDGk >= 0: that chapter,
    /// stage GkInfo::currentXGK from 1) or of an endless run (currentDGk < 0:
    /// a theme drawn from GameRandom, stored as currentDGk = -1..-3, and a
    /// sequence of it). Sets MyTiledMap::juli to the sum of the widths.
    /// A stage of the player's own segments (RunState::customMaps) is read
    /// from those files instead of `file`.
    static MapList parserXML(const std::string& file);
    /// The ring of RunState::customMaps in order; empty (with an error
    /// logged) when one of them cannot be loaded.
    static MapList customStage();
    /// The bonus ring: every child of the root. Leaves juli and currentDGk alone.
    static MapList parserCJXML(const std::string& file);

    /// The whole file as text (empty when unreadable); logged through MyLog.
    static std::string getXMLContent(const std::string& file, long* size);
    /// Moves a text value out of `from` into `to`.
    static void getString(std::string& to, std::string& from);

    /// Makes the next endless pick take theme `theme` (1 to 3) and sequence
    /// `sequence` (from 1) instead of drawing; (0, 0) restores the draw. The
    /// pick that takes it uses it up: the endless runs after it draw again.
    static void setForcedSequence(int theme, int sequence);

    /// Links segment i to i + 1 and i - 1 around the ring.
    static void linkRing(const MapList& maps);

private:
    /// (RunState's fields.)
    static int& forcedTheme;
    static int& forcedSequence;
};
