#include "engine/tilemap/TMXMapInfo.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/tilemap/TileDataDecoder.h"

namespace eng {

namespace {

constexpr int kMaxTiles = 1 << 22;  // per layer: 4M tiles, 16 MiB of gids
constexpr int kMaxDimension = 1 << 16;
constexpr int kMaxTilePixels = 4096;

bool parseInt(const char* s, long& out) {
    if (!s) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end != s && *end == '\0' && errno == 0;
}

bool parseFloat(const char* s, float& out) {
    if (!s) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtof(s, &end);
    return end != s && *end == '\0' && errno == 0 && std::isfinite(out);
}

/// Reads an integer attribute within [lo, hi]; absent -> fallback. False when present but bad.
bool intAttr(const tinyxml2::XMLElement* e, const char* name, long lo, long hi, long fallback,
             long& out) {
    const char* v = e->Attribute(name);
    if (!v) {
        out = fallback;
        return true;
    }
    return parseInt(v, out) && out >= lo && out <= hi;
}

bool floatAttr(const tinyxml2::XMLElement* e, const char* name, float fallback, float& out) {
    const char* v = e->Attribute(name);
    if (!v) {
        out = fallback;
        return true;
    }
    return parseFloat(v, out) && std::fabs(out) < 1e8f;
}

std::string strAttr(const tinyxml2::XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

void readProperties(const tinyxml2::XMLElement* owner, TMXProperties& props) {
    for (const auto* list = owner->FirstChildElement("properties"); list;
         list = list->NextSiblingElement("properties")) {
        for (const auto* p = list->FirstChildElement("property"); p;
             p = p->NextSiblingElement("property")) {
            const char* name = p->Attribute("name");
            if (!name) continue;
            const char* value = p->Attribute("value");
            if (!value) value = p->GetText();
            props.set(name, value ? value : "");
        }
    }
}

std::string fmtFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// --- TMXProperties ----------------------------------------------------------------

std::string TMXProperties::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int TMXProperties::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    float f = 0.f;
    if (!parseFloat(it->second.c_str(), f) || f < -2e9f || f > 2e9f) return fallback;
    return static_cast<int>(f);
}

float TMXProperties::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    float f = 0.f;
    if (it == values_.end() || !parseFloat(it->second.c_str(), f)) return fallback;
    return f;
}

bool TMXProperties::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return fallback;
}

// --- tilesets, groups -------------------------------------------------------------

int TMXTilesetInfo::columns(const Size& picture) const {
    const float step = tileSize.width + static_cast<float>(spacing);
    const float usable =
        picture.width - 2.f * static_cast<float>(margin) + static_cast<float>(spacing);
    const int c = step > 0.f ? static_cast<int>(usable / step) : 1;
    return std::max(1, c);
}

Rect TMXTilesetInfo::rectForGid(uint32_t gid, const Size& picture) const {
    const uint32_t local = gid >= firstGid ? gid - firstGid : 0;
    const auto cols = static_cast<uint32_t>(columns(picture));
    const float x = static_cast<float>(margin) + static_cast<float>(local % cols) *
                                                     (tileSize.width + static_cast<float>(spacing));
    const float y =
        static_cast<float>(margin) +
        static_cast<float>(local / cols) * (tileSize.height + static_cast<float>(spacing));
    return {x, y, tileSize.width, tileSize.height};
}

const TMXObject* TMXObjectGroup::getObject(const std::string& name) const {
    for (const TMXObject& o : objects_)
        if (o.name == name) return &o;
    return nullptr;
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    const TMXTilesetInfo* found = nullptr;
    for (const TMXTilesetInfo& t : tilesets)
        if (t.firstGid <= gid) found = &t;
    return found;
}

// --- parser -------------------------------------------------------------------------

namespace {

class Parser {
public:
    Parser(const std::string& source, TMXMapInfo& out) : source_(source), out_(out) {}

    bool fail(const std::string& problem) {
        logWarning("TMX: %s: %s", source_.c_str(), problem.c_str());
        return false;
    }

    bool run(const std::string& xml) {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
            return fail(std::string("not valid XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : ""));
        const tinyxml2::XMLElement* map = doc.RootElement();
        if (!map || std::string(map->Name()) != "map") return fail("no <map> root element");
        const std::string orientation = strAttr(map, "orientation");
        if (!orientation.empty() && orientation != "orthogonal")
            return fail("orientation \"" + orientation + "\" is not supported");
        long w, h, tw, th;
        if (!intAttr(map, "width", 1, kMaxDimension, -1, w) || w < 0 ||
            !intAttr(map, "height", 1, kMaxDimension, -1, h) || h < 0)
            return fail("map width/height missing or out of range");
        if (!intAttr(map, "tilewidth", 1, kMaxTilePixels, -1, tw) || tw < 0 ||
            !intAttr(map, "tileheight", 1, kMaxTilePixels, -1, th) || th < 0)
            return fail("tilewidth/tileheight missing or out of range");
        out_.source = source_;
        out_.width = static_cast<int>(w);
        out_.height = static_cast<int>(h);
        out_.tileSize = {static_cast<float>(tw), static_cast<float>(th)};
        readProperties(map, out_.properties);

        for (const auto* e = map->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string kind = e->Name();
            if (kind == "tileset") {
                if (!tileset(e)) return false;
            } else if (kind == "layer") {
                if (!layer(e)) return false;
            } else if (kind == "objectgroup") {
                if (!objectGroup(e)) return false;
            }
        }
        std::stable_sort(out_.tilesets.begin(), out_.tilesets.end(),
                         [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) {
                             return a.firstGid < b.firstGid;
                         });
        return true;
    }

private:
    bool tileset(const tinyxml2::XMLElement* e) {
        if (e->Attribute("source")) return fail("external tilesets (.tsx) are not supported");
        TMXTilesetInfo t;
        long firstGid, tw, th, spacing, margin;
        if (!intAttr(e, "firstgid", 1, 0x0fffffff, 1, firstGid))
            return fail("tileset firstgid out of range");
        if (!intAttr(e, "tilewidth", 1, kMaxTilePixels, static_cast<long>(out_.tileSize.width),
                     tw) ||
            !intAttr(e, "tileheight", 1, kMaxTilePixels, static_cast<long>(out_.tileSize.height),
                     th))
            return fail("tileset tile size out of range");
        if (!intAttr(e, "spacing", 0, kMaxTilePixels, 0, spacing) ||
            !intAttr(e, "margin", 0, kMaxTilePixels, 0, margin))
            return fail("tileset spacing/margin out of range");
        t.name = strAttr(e, "name");
        t.firstGid = static_cast<uint32_t>(firstGid);
        t.tileSize = {static_cast<float>(tw), static_cast<float>(th)};
        t.spacing = static_cast<int>(spacing);
        t.margin = static_cast<int>(margin);
        const auto* image = e->FirstChildElement("image");
        if (!image || !image->Attribute("source"))
            return fail("tileset \"" + t.name + "\" has no image");
        const std::string src = strAttr(image, "source");
        t.imageSource =
            (!src.empty() && src[0] == '/') ? src : FileUtils::directoryOf(source_) + src;
        long iw, ih;
        if (!intAttr(image, "width", 0, 1 << 16, 0, iw) ||
            !intAttr(image, "height", 0, 1 << 16, 0, ih))
            return fail("tileset image size out of range");
        t.imageSize = {static_cast<float>(iw), static_cast<float>(ih)};
        out_.tilesets.push_back(std::move(t));
        return true;
    }

    bool layer(const tinyxml2::XMLElement* e) {
        TMXLayerInfo l;
        l.name = strAttr(e, "name");
        long w, h, visible;
        if (!intAttr(e, "width", 1, kMaxDimension, out_.width, w) ||
            !intAttr(e, "height", 1, kMaxDimension, out_.height, h))
            return fail("layer \"" + l.name + "\" size out of range");
        if (w * h > kMaxTiles) return fail("layer \"" + l.name + "\" has too many tiles");
        if (!intAttr(e, "visible", 0, 1, 1, visible))
            return fail("layer \"" + l.name + "\" visible must be 0 or 1");
        float opacity;
        if (!floatAttr(e, "opacity", 1.f, opacity))
            return fail("layer \"" + l.name + "\" opacity is not a number");
        l.width = static_cast<int>(w);
        l.height = static_cast<int>(h);
        l.visible = visible != 0;
        l.opacity = std::clamp(opacity, 0.f, 1.f);
        readProperties(e, l.properties);
        const auto* data = e->FirstChildElement("data");
        if (!data) return fail("layer \"" + l.name + "\" has no <data>");
        const char* text = data->GetText();
        std::string error;
        if (!decodeTileData(text ? text : "", strAttr(data, "encoding"),
                            strAttr(data, "compression"), static_cast<size_t>(w * h), l.gids,
                            error))
            return fail("layer \"" + l.name + "\": " + error);
        out_.layers.push_back(std::move(l));
        return true;
    }

    bool objectGroup(const tinyxml2::XMLElement* e) {
        TMXObjectGroup g;
        g.name_ = strAttr(e, "name");
        readProperties(e, g.properties_);
        const float mapHeight = out_.mapSizeInPixels().height;
        for (const auto* o = e->FirstChildElement("object"); o;
             o = o->NextSiblingElement("object")) {
            TMXObject obj;
            float fx, fy;
            if (!floatAttr(o, "x", 0.f, fx) || !floatAttr(o, "y", 0.f, fy) ||
                !floatAttr(o, "width", 0.f, obj.width) || !floatAttr(o, "height", 0.f, obj.height))
                return fail("object group \"" + g.name_ + "\": object coordinates are not numbers");
            obj.name = strAttr(o, "name");
            obj.type = strAttr(o, "type");
            obj.x = fx;
            // File y is the top edge, downwards from the map's top (tile objects:
            // the bottom edge); ours is the bottom edge, upwards from the bottom.
            obj.y = o->Attribute("gid") ? mapHeight - fy : mapHeight - fy - obj.height;
            readProperties(o, obj.properties);
            obj.properties.set("name", obj.name);
            obj.properties.set("type", obj.type);
            obj.properties.set("x", fmtFloat(obj.x));
            obj.properties.set("y", fmtFloat(obj.y));
            obj.properties.set("width", fmtFloat(obj.width));
            obj.properties.set("height", fmtFloat(obj.height));
            g.objects_.push_back(std::move(obj));
        }
        out_.objectGroups.push_back(std::move(g));
        return true;
    }

    const std::string& source_;
    TMXMapInfo& out_;
};

}  // namespace

bool parseTMX(const std::string& xml, const std::string& source, TMXMapInfo& out) {
    out = TMXMapInfo();
    Parser p(source, out);
    if (!p.run(xml)) {
        out = TMXMapInfo();
        return false;
    }
    return true;
}

bool loadTMXFile(const std::string& name, TMXMapInfo& out) {
    out = TMXMapInfo();
    FileUtils* fu = FileUtils::getInstance();
    if (fu->fullPathForFilename(name).empty()) return false;  // logged by the lookup
    const std::string text = fu->getStringFromFile(name);
    if (text.empty()) {
        logWarning("TMX: %s: empty file", name.c_str());
        return false;
    }
    return parseTMX(text, name, out);
}

}  // namespace eng
