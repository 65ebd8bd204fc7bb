/*
 * Turns a map list into loaded segments joined in a closed ring. parserXML picks one group element
 * by its position in the XML, segmentsOf loads a map for each leaf under it, and linkRing joins
 * the result; customStage takes its paths from RunState and needs no XML. GkInfo::currentDGk
 * steers the choice and must be set before the call, since an endless pick overwrites it.
 */
#include "game/run/ParserMapXML.h"

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/services/Xml.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/data/GkInfo.h"
#include "game/data/RunState.h"

// These are aliases of RunState's fields, so a write here changes RunState itself. constinit
// demands that the binding is done at compile time, so it cannot depend on the order of static
// initialisers.
constinit int& ParserMapXML::forcedTheme = RunState::instance.forcedTheme;
constinit int& ParserMapXML::forcedSequence = RunState::instance.forcedSequence;

namespace {

/// Sequences of the first theme and of the other two.
constexpr int kFirstThemeSequences = 5;
// These counts bound only the random draw; a forced sequence is checked by the lookup in the file.
constexpr int kOtherThemeSequences = 6;
constexpr int kThemes = 3;

// Counts from 0 and gives null for a null parent, a negative index or one past the end, so calls
// can be nested and a missing chapter simply yields a missing stage.
const tinyxml2::XMLElement* nthChild(const tinyxml2::XMLElement* parent, int n) {
    if (!parent || n < 0) return nullptr;
    const tinyxml2::XMLElement* e = parent->FirstChildElement();
    for (int i = 0; e && i < n; ++i) e = e->NextSiblingElement();
    return e;
}

// The caller owns `doc` and must keep it alive while it uses elements taken from it.
bool parse(const std::string& file, eng::XmlDocument& doc) {
    long size = 0;
    const std::string text = ParserMapXML::getXMLContent(file, &size);
    if (text.empty()) {
        eng::logWarning("ParserMapXML: cannot read %s", file.c_str());
        return false;
    }
    if (!doc.parse(text, file) || !doc.root()) return false;
    return true;
}

/// Segments of every child element of `group`, in order; adds their widths to `width`.
ParserMapXML::MapList segmentsOf(const tinyxml2::XMLElement* group, const std::string& file,
                                 float* width) {
    ParserMapXML::MapList maps;
    // `group` is not checked here: parserXML returns earlier on null, and parse() refuses a
    // document without a root.
    for (const tinyxml2::XMLElement* e = group->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        const std::string path = eng::Xml::text(e);
        MyTiledMap* map = path.empty() ? nullptr : MyTiledMap::create(path);
        if (!map) {
            eng::logWarning("ParserMapXML: %s: segment \"%s\" skipped", file.c_str(), path.c_str());
            continue;
        }
        // Only loaded segments are counted, so the sum matches the ring that is really built.
        if (width) *width += map->getWidth();
        maps.emplace_back(map);
    }
    return maps;
}

}  // namespace

std::string ParserMapXML::getXMLContent(const std::string& file, long* size) {
    std::string text = eng::FileUtils::getInstance()->getStringFromFile(file);
    if (size) *size = static_cast<long>(text.size());
    // The text goes in as an argument, not as the format, so percent signs in the file are printed
    // as they are.
    if (!text.empty()) GameGlobal::getInstance()->MyLog("%s", text.c_str());
    return text;
}

void ParserMapXML::getString(std::string& to, std::string& from) {
    to = std::move(from);
}

void ParserMapXML::setForcedSequence(int theme, int sequence) {
    forcedTheme = theme;
    forcedSequence = sequence;
}

void ParserMapXML::linkRing(const MapList& maps) {
    const size_t n = maps.size();
    for (size_t i = 0; i < n; ++i) {
        // With three maps, map 0 gets next 1 and previous (0 + 3 - 1) % 3 = 2. Adding n first
        // keeps the unsigned index from wrapping below zero. A single map becomes its own
        // neighbour on both sides, and an empty list never reaches the modulo.
        maps[i]->setNextMap(maps[(i + 1) % n].get());
        maps[i]->setPreMap(maps[(i + n - 1) % n].get());
    }
}

ParserMapXML::MapList ParserMapXML::parserXML(const std::string& file) {
    if (GkInfo::currentDGk >= 0 && RunState::instance.practice()) return customStage();
    eng::XmlDocument doc;
    if (!parse(file, doc)) return {};
    const tinyxml2::XMLElement* root = doc.root();

    const tinyxml2::XMLElement* group = nullptr;
    if (GkInfo::currentDGk < 0) {
        int k = 0;
        int n = 0;
        // Theme 2 with sequence 3 gives k = 1 and n = 2. A sequence beyond the file's last passes
        // this test, is used up, and ends in the warning and an empty list.
        if (forcedTheme >= 1 && forcedTheme <= kThemes && forcedSequence >= 1) {
            k = forcedTheme - 1;
            n = forcedSequence - 1;
            setForcedSequence(0, 0);  // for this one run only
        } else {
            // The theme is drawn first because it sets the range of the second draw: 0 to 4 for k
            // = 0, otherwise 0 to 5.
            k = GameRandom::next(0, kThemes - 1);
            n = GameRandom::next(0, (k == 0 ? kFirstThemeSequences : kOtherThemeSequences) - 1);
        }
        // The extra 1 keeps the first theme negative; a plain 0 would read as the first chapter on
        // the next call. The value stays even if the lookup below fails.
        GkInfo::currentDGk = -(k + 1);
        group = nthChild(nthChild(root, k), n);
        if (!group)
            eng::logWarning("ParserMapXML: %s has no theme %d sequence %d", file.c_str(), k + 1,
                            n + 1);
    } else {
        // The chapter counts from 0 but the stage from 1, so chapter 0 with stage 1 is the first
        // child of the first child.
        group = nthChild(nthChild(root, GkInfo::currentDGk), GkInfo::currentXGK - 1);
        if (!group)
            eng::logWarning("ParserMapXML: %s has no chapter %d stage %d", file.c_str(),
                            GkInfo::currentDGk + 1, GkInfo::currentXGK);
    }
    if (!group) return {};

    float width = 0.f;
    MapList maps = segmentsOf(group, file, &width);
    MyTiledMap::juli = width;
    linkRing(maps);
    return maps;
}

ParserMapXML::MapList ParserMapXML::customStage() {
    MapList maps;
    float width = 0.f;
    for (const std::string& path : RunState::instance.customMaps) {
        MyTiledMap* map = MyTiledMap::create(path);
        if (!map) {
            eng::logError("ParserMapXML: the stage's segment %s cannot be loaded", path.c_str());
            // One bad segment drops the whole stage, unlike the XML lists; the maps loaded so far
            // are released with the list, and juli keeps its old value.
            return {};
        }
        width += map->getWidth();
        maps.emplace_back(map);
    }
    MyTiledMap::juli = width;
    linkRing(maps);
    return maps;
}

ParserMapXML::MapList ParserMapXML::parserCJXML(const std::string& file) {
    eng::XmlDocument doc;
    if (!parse(file, doc)) return {};
    MapList maps = segmentsOf(doc.root(), file, nullptr);
    linkRing(maps);
    return maps;
}
