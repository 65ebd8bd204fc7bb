/*
 * Turns the XML of a tile map into a TMXMapInfo and answers lookups on the result. A Parser reads
 * the map's attributes, then the tilesets, then the tree of layers and groups, folding each
 * group's settings into its children. Tiles of an infinite map are held as chunks until the whole
 * tree is read, and then laid onto one common grid. Malformed input stops the parse with a logged
 * problem and an emptied result, while features that are merely not handled are collected and
 * logged together at the end.
 */
#include "engine/tilemap/TMXMapInfo.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/tilemap/TileDataDecoder.h"

namespace eng {

namespace {

constexpr int kMaxTiles = 1 << 22;  // per layer: 4M tiles, 16 MiB of gids
constexpr int kMaxDimension = 1 << 16;
constexpr int kMaxTilePixels = 4096;

// Accepts a whole decimal number only: "12px" and "" fail, and so does a value too large for long,
// which strtol reports through errno. That is why errno is cleared first.
bool parseInt(const char* s, long& out) {
    if (!s) return false;
    errno = 0;
    char* end = nullptr;
    out = std::strtol(s, &end, 10);
    return end != s && *end == '\0' && errno == 0;
}

// As strict as parseInt, and it also refuses "inf" and "nan", which strtof would accept.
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
    // The range applies to written values only; the fallback is passed through unchecked. Callers
    // use this to make an attribute required: they pass -1 and then test for a negative result. On
    // failure out may already hold the bad number.
    return parseInt(v, out) && out >= lo && out <= hi;
}

bool floatAttr(const tinyxml2::XMLElement* e, const char* name, float fallback, float& out) {
    const char* v = e->Attribute(name);
    if (!v) {
        out = fallback;
        return true;
    }
    // Besides being finite, a value must stay below 1e8 in size, which keeps later sums of offsets
    // and positions finite.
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
            // A property may carry its value as element text instead of an attribute; with neither
            // it is stored as an empty string.
            if (!value) value = p->GetText();
            props.set(name, value ? value : "");
        }
    }
}

// %g keeps six significant digits: 12.5 gives "12.5", but 1234567 gives "1.23457e+06".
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

// Goes through float, so "3.9" gives 3 and "1e3" gives 1000. The limits of 2e9 keep the cast
// inside the range of int; text outside them or not a number gives the fallback.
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

// Only these four spellings count. Others, "True" and "yes" included, give the fallback rather
// than false.
bool TMXProperties::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return fallback;
}

// --- tilesets, groups -------------------------------------------------------------

int TMXTilesetInfo::columns(const Size& picture) const {
    if (columnsAttr > 0) return columnsAttr;
    const float step = tileSize.width + static_cast<float>(spacing);
    // n tiles take n widths but only n - 1 gaps, so one spacing is added before dividing. With
    // 16-pixel tiles, margin 1, spacing 1 and a picture 69 wide, usable is 68 and the step 17: 4
    // columns.
    const float usable =
        picture.width - 2.f * static_cast<float>(margin) + static_cast<float>(spacing);
    const int c = step > 0.f ? static_cast<int>(usable / step) : 1;
    // At least one column, even for a picture narrower than a tile, because rectForGid() divides
    // by this.
    return std::max(1, c);
}

// Finds the tile's cell in the picture, in pixels from the top-left. With firstGid 1, 4 columns,
// 16-pixel tiles, margin 1 and spacing 1, gid 7 is local id 6: column 2, row 1, at (35, 18). The
// rectangle can lie outside the picture, so callers have to compare it with the picture's size. A
// gid below firstGid is treated as the first tile.
Rect TMXTilesetInfo::rectForGid(uint32_t gid, const Size& picture) const {
    gid &= kTMXGidMask;
    const uint32_t local = gid >= firstGid ? gid - firstGid : 0;
    const auto cols = static_cast<uint32_t>(columns(picture));
    const float x = static_cast<float>(margin) + static_cast<float>(local % cols) *
                                                     (tileSize.width + static_cast<float>(spacing));
    const float y =
        static_cast<float>(margin) +
        static_cast<float>(local / cols) * (tileSize.height + static_cast<float>(spacing));
    return {x, y, tileSize.width, tileSize.height};
}

// Returns the first object with that name in file order, or null. The pointer goes into objects_,
// so it lasts only while that list is unchanged.
const TMXObject* TMXObjectGroup::getObject(const std::string& name) const {
    for (const TMXObject& o : objects_)
        if (o.name == name) return &o;
    return nullptr;
}

bool TMXObjectGroup::hasTileObjects() const {
    for (const TMXObject& o : objects_)
        if ((o.gid & kTMXGidMask) != 0) return true;
    return false;
}

// Keeps the last match, which is the right tileset only while tilesets is sorted by firstGid, as
// run() leaves it. Gid 0 matches nothing in a parsed map, where first gids start at 1.
const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
    gid &= kTMXGidMask;
    const TMXTilesetInfo* found = nullptr;
    for (const TMXTilesetInfo& t : tilesets)
        if (t.firstGid <= gid) found = &t;
    return found;
}

// --- parser -------------------------------------------------------------------------

namespace {

/// "#AARRGGBB", "#RRGGBB" or without '#'. False when malformed.
bool parseColor(const std::string& text, Color4B& out) {
    // Alpha comes first in the eight-digit form: "#80FF0000" is red 255 with alpha 128. Six digits
    // mean fully opaque. out is left alone when the text is refused.
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6 && hex.size() != 8) return false;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    if (hex.size() == 6) {
        out = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
               255};
    } else {
        out = {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v),
               static_cast<uint8_t>(v >> 24)};
    }
    return true;
}

// Multiplies two channels as fractions of 255, rounded to nearest: 128 and 127 give 64, where
// plain division would give 63. 255 leaves the other value unchanged, so untinted groups do not
// alter a tint.
uint8_t mul8(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((static_cast<unsigned>(a) * b + 127) / 255);
}

// Resolves a path against the folder of the file that names it; a path starting with '/' is taken
// as it is.
std::string joinPath(const std::string& base, const std::string& rel) {
    return (!rel.empty() && rel[0] == '/') ? rel : FileUtils::directoryOf(base) + rel;
}

/// What a <group> hands down to its children.
struct Inherited {
    bool visible = true;
    float opacity = 1.f;
    Vec2 offset;
    Vec2 parallax{1.f, 1.f};
    Color4B tint{255, 255, 255, 255};
    // Names of the groups so far, outermost first, joined with '/'; empty at the top level.
    std::string path;
};

/// One <chunk> of an infinite map's layer, in the editor's tile coordinates.
struct Chunk {
    long x = 0, y = 0, width = 0, height = 0;
    std::vector<uint32_t> gids;
};

// Holds the state of one parse and writes straight into out_. chunks_ has exactly one entry per
// entry of out_.layers, whatever the layer's kind, because placeChunks() pairs them by index; code
// that adds a layer must add to both. The source string and the output are held by reference and
// must outlive the parser.
class Parser {
public:
    Parser(const std::string& source, TMXMapInfo& out) : source_(source), out_(out) {}

    // Returns false so that a caller can log and give up in one statement, return fail(...). The
    // false then travels up unchanged to parseTMX().
    bool fail(const std::string& problem) {
        logWarning("TMX: %s: %s", source_.c_str(), problem.c_str());
        return false;
    }
    /// Something read but not drawn or not understood: logged once at the end.
    void unsupported(const std::string& what) {
        // Each distinct text is kept once, so a feature used by a thousand tiles gives one entry
        // in the final warning.
        if (std::find(unsupported_.begin(), unsupported_.end(), what) == unsupported_.end())
            unsupported_.push_back(what);
    }

    // The order of steps matters: the tile size is needed as a default by the tilesets, the
    // tilesets must be known before objects look up their templates, and chunks can only be placed
    // when every layer has been read.
    bool run(const std::string& xml) {
        tinyxml2::XMLDocument doc;
        if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
            return fail(std::string("not valid XML: ") + (doc.ErrorStr() ? doc.ErrorStr() : ""));
        const tinyxml2::XMLElement* map = doc.RootElement();
        if (!map || std::string(map->Name()) != "map") return fail("no <map> root element");
        const std::string orientation = strAttr(map, "orientation");
        if (!orientation.empty() && orientation != "orthogonal")
            return fail("orientation \"" + orientation +
                        "\" is not supported (only orthogonal maps are)");
        long infinite;
        if (!intAttr(map, "infinite", 0, 1, 0, infinite)) return fail("infinite must be 0 or 1");
        out_.infinite = infinite != 0;
        long w, h, tw, th;
        // A finite map needs a size of at least 1. An infinite one may say 0, since placeChunks()
        // replaces the size, but the attribute has to be there: when it is absent the fallback -1
        // fails the second test.
        if (!intAttr(map, "width", out_.infinite ? 0 : 1, kMaxDimension, -1, w) || w < 0 ||
            !intAttr(map, "height", out_.infinite ? 0 : 1, kMaxDimension, -1, h) || h < 0)
            return fail("map width/height missing or out of range");
        if (!intAttr(map, "tilewidth", 1, kMaxTilePixels, -1, tw) || tw < 0 ||
            !intAttr(map, "tileheight", 1, kMaxTilePixels, -1, th) || th < 0)
            return fail("tilewidth/tileheight missing or out of range");
        out_.source = source_;
        out_.width = static_cast<int>(w);
        out_.height = static_cast<int>(h);
        out_.tileSize = {static_cast<float>(tw), static_cast<float>(th)};
        const std::string order = strAttr(map, "renderorder");
        if (order.empty() || order == "right-down")
            out_.renderOrder = TMXRenderOrder::RightDown;
        else if (order == "right-up")
            out_.renderOrder = TMXRenderOrder::RightUp;
        else if (order == "left-down")
            out_.renderOrder = TMXRenderOrder::LeftDown;
        else if (order == "left-up")
            out_.renderOrder = TMXRenderOrder::LeftUp;
        else
            return fail("renderorder \"" + order + "\" is not known");
        if (const char* bg = map->Attribute("backgroundcolor")) {
            if (!parseColor(bg, out_.backgroundColor))
                return fail(std::string("backgroundcolor \"") + bg + "\" is not a colour");
        }
        if (!floatAttr(map, "parallaxoriginx", 0.f, out_.parallaxOrigin.x) ||
            !floatAttr(map, "parallaxoriginy", 0.f, out_.parallaxOrigin.y))
            return fail("parallax origin is not a number");
        readProperties(map, out_.properties);

        // Tilesets are read in a pass of their own, so it does not matter where they stand among
        // the layers.
        for (const auto* e = map->FirstChildElement("tileset"); e;
             e = e->NextSiblingElement("tileset"))
            if (!tileset(e)) return false;
        // The lookups by gid rely on this order. Stable, so tilesets with equal first gids keep
        // the file's order and the later one wins a lookup.
        std::stable_sort(out_.tilesets.begin(), out_.tilesets.end(),
                         [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) {
                             return a.firstGid < b.firstGid;
                         });
        if (!children(map, Inherited{}, 0)) return false;
        // Turns the stored chunks into full grids and gives the map its final size; until then the
        // tile layers of an infinite map have no gids.
        if (out_.infinite && !placeChunks()) return false;
        if (!unsupported_.empty()) {
            std::string list;
            for (const std::string& u : unsupported_) list += (list.empty() ? "" : "; ") + u;
            logWarning("TMX: %s: not supported, ignored: %s", source_.c_str(), list.c_str());
        }
        return true;
    }

private:
    // Visits layers in document order, which becomes the order of out_.layers, with the contents
    // of a group inserted where the group stands. Groups leave no entry of their own. Elements of
    // other kinds are passed over here.
    bool children(const tinyxml2::XMLElement* parent, const Inherited& in, int depth) {
        // Bounds the recursion: groups may be nested 32 deep, and one more fails the parse.
        if (depth > 32) return fail("groups nested too deeply");
        for (const auto* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string kind = e->Name();
            if (kind == "layer") {
                if (!layer(e, in)) return false;
            } else if (kind == "imagelayer") {
                if (!imageLayer(e, in)) return false;
            } else if (kind == "objectgroup") {
                if (!objectGroup(e, in)) return false;
            } else if (kind == "group") {
                // A fresh set for each group, so its settings reach its children but not its
                // siblings.
                Inherited g;
                if (!common(e, in, "group", g)) return false;
                if (!children(e, g, depth + 1)) return false;
            }
        }
        return true;
    }

    /// Attributes every layer kind has, folded into what the parent hands down.
    bool common(const tinyxml2::XMLElement* e, const Inherited& in, const char* what,
                Inherited& out) {
        // Reads one element's own values and combines them with the parent's in out. in is not
        // changed, so the same set can be handed to the next sibling.
        const std::string name = strAttr(e, "name");
        const std::string label = std::string(what) + " \"" + name + "\"";
        long visible;
        if (!intAttr(e, "visible", 0, 1, 1, visible))
            return fail(label + " visible must be 0 or 1");
        float opacity, ox, oy, px, py;
        if (!floatAttr(e, "opacity", 1.f, opacity)) return fail(label + " opacity is not a number");
        if (!floatAttr(e, "offsetx", 0.f, ox) || !floatAttr(e, "offsety", 0.f, oy))
            return fail(label + " offset is not a number");
        if (!floatAttr(e, "parallaxx", 1.f, px) || !floatAttr(e, "parallaxy", 1.f, py))
            return fail(label + " parallax factor is not a number");
        Color4B tint{255, 255, 255, 255};
        if (const char* t = e->Attribute("tintcolor")) {
            if (!parseColor(t, tint)) return fail(label + " tintcolor is not a colour");
        }
        // A hidden group hides its children whatever they say. Opacity, parallax and tint multiply
        // while offsets add: opacity 0.5 inside a group of 0.5 gives 0.25, and offset 10 inside 5
        // gives 15.
        out.visible = in.visible && visible != 0;
        out.opacity = in.opacity * std::clamp(opacity, 0.f, 1.f);
        out.offset = in.offset + Vec2(ox, oy);
        out.parallax = {in.parallax.x * px, in.parallax.y * py};
        out.tint = {mul8(in.tint.r, tint.r), mul8(in.tint.g, tint.g), mul8(in.tint.b, tint.b),
                    mul8(in.tint.a, tint.a)};
        // Only a group extends the path: "b" inside "a" gives "a/b". Other kinds pass the parent's
        // path through.
        out.path = std::string(what) != "group" ? in.path
                   : in.path.empty()            ? name
                                                : in.path + "/" + name;
        return true;
    }

    // Copies the combined values into the layer. The path is the parent's, so it names the groups
    // around the layer and not the layer itself.
    void applyCommon(const Inherited& c, const Inherited& parent, TMXLayerInfo& l) {
        l.visible = c.visible;
        l.opacity = c.opacity;
        l.offset = c.offset;
        l.parallax = c.parallax;
        l.tint = c.tint;
        l.groupPath = parent.path;
    }

    bool image(const tinyxml2::XMLElement* el, const std::string& base, const std::string& what,
               std::string& source, Size& size, bool& hasTrans, Color3B& trans) {
        // An <image> without a source is not an error here: source stays empty and the parse goes
        // on, with a note if the picture is embedded. Callers that need a picture test for the
        // empty string.
        const std::string src = strAttr(el, "source");
        if (src.empty()) {
            if (el->FirstChildElement("data")) unsupported(what + ": embedded image data");
            return true;
        }
        // base is the file that holds the element, which for an external tileset is the .tsx and
        // not the map.
        source = joinPath(base, src);
        long iw, ih;
        if (!intAttr(el, "width", 0, 1 << 16, 0, iw) || !intAttr(el, "height", 0, 1 << 16, 0, ih))
            return fail(what + ": image size out of range");
        size = {static_cast<float>(iw), static_cast<float>(ih)};
        if (const char* t = el->Attribute("trans")) {
            Color4B c;
            if (!parseColor(t, c)) return fail(what + ": image trans is not a colour");
            hasTrans = true;
            // The transparent colour is compared as RGB, so an alpha in the text is dropped.
            trans = {c.r, c.g, c.b};
        }
        return true;
    }

    bool tileset(const tinyxml2::XMLElement* ref) {
        TMXTilesetInfo t;
        long firstGid;
        // Taken from the map's own element even for an external tileset, because the same .tsx can
        // start at a different gid in each map.
        if (!intAttr(ref, "firstgid", 1, 0x0fffffff, 1, firstGid))
            return fail("tileset firstgid out of range");
        t.firstGid = static_cast<uint32_t>(firstGid);
        // An external tileset: the .tsx holds the <tileset> element; its paths
        // are relative to the .tsx.
        tinyxml2::XMLDocument tsx;
        // e points at the element that describes the tileset: the map's own, or the root of tsx.
        // In the second case it belongs to tsx, which is why that document is declared at function
        // level and not inside the block below.
        const tinyxml2::XMLElement* e = ref;
        std::string base = source_;
        if (const char* src = ref->Attribute("source")) {
            base = joinPath(source_, src);
            // Kept so that objectTemplate() can recognise this tileset when a template names the
            // same file.
            t.tsxSource = base;
            FileUtils* fu = FileUtils::getInstance();
            // Looks the name up before reading, and treats a file that is not found and an empty
            // one alike: both stop the parse.
            const std::string text =
                fu->fullPathForFilename(base).empty() ? std::string() : fu->getStringFromFile(base);
            if (text.empty()) return fail("external tileset " + base + " cannot be read");
            if (tsx.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
                return fail("external tileset " + base + " is not valid XML");
            e = tsx.RootElement();
            if (!e || std::string(e->Name()) != "tileset")
                return fail("external tileset " + base + " has no <tileset> root element");
        }
        const std::string what = "tileset \"" + strAttr(e, "name") + "\"";
        long tw, th, spacing, margin, columns;
        // A tileset that gives no tile size takes the map's.
        if (!intAttr(e, "tilewidth", 1, kMaxTilePixels, static_cast<long>(out_.tileSize.width),
                     tw) ||
            !intAttr(e, "tileheight", 1, kMaxTilePixels, static_cast<long>(out_.tileSize.height),
                     th))
            return fail("tileset tile size out of range");
        if (!intAttr(e, "spacing", 0, kMaxTilePixels, 0, spacing) ||
            !intAttr(e, "margin", 0, kMaxTilePixels, 0, margin))
            return fail("tileset spacing/margin out of range");
        // 0 means not given; columns() then works the number out from the picture.
        if (!intAttr(e, "columns", 0, kMaxDimension, 0, columns))
            return fail(what + ": columns out of range");
        t.name = strAttr(e, "name");
        t.tileSize = {static_cast<float>(tw), static_cast<float>(th)};
        t.spacing = static_cast<int>(spacing);
        t.margin = static_cast<int>(margin);
        t.columnsAttr = static_cast<int>(columns);
        const std::string renderSize = strAttr(e, "tilerendersize");
        if (!renderSize.empty() && renderSize != "tile")
            unsupported(what + ": tilerendersize \"" + renderSize + "\"");
        if (const auto* off = e->FirstChildElement("tileoffset")) {
            if (!floatAttr(off, "x", 0.f, t.tileOffset.x) ||
                !floatAttr(off, "y", 0.f, t.tileOffset.y))
                return fail(what + ": tileoffset is not a number");
        }
        if (const auto* img = e->FirstChildElement("image")) {
            if (!image(img, base, what, t.imageSource, t.imageSize, t.hasTrans, t.trans))
                return false;
        }
        // Records whether any tile has a picture of its own, which tells a tileset without any
        // picture from an image collection once the loop is done.
        bool tileImages = false;
        for (const auto* te = e->FirstChildElement("tile"); te;
             te = te->NextSiblingElement("tile")) {
            long id;
            // The id is required: without it the fallback -1 fails the second test.
            if (!intAttr(te, "id", 0, 0x0fffffff, -1, id) || id < 0)
                return fail(what + ": tile id missing or out of range");
            TMXTileInfo tile;
            if (const auto* img = te->FirstChildElement("image")) {
                if (!image(img, base, what, tile.imageSource, tile.imageSize, tile.hasTrans,
                           tile.trans))
                    return false;
                tileImages = tileImages || !tile.imageSource.empty();
                if (te->Attribute("width") || te->Attribute("x"))
                    unsupported(what + ": sub-rectangles of tile pictures");
            }
            if (const auto* anim = te->FirstChildElement("animation")) {
                for (const auto* f = anim->FirstChildElement("frame"); f;
                     f = f->NextSiblingElement("frame")) {
                    long fid, duration;
                    // The frame id is required in the same way, but a missing duration counts as
                    // 0. Such a frame takes no time in the cycle.
                    if (!intAttr(f, "tileid", 0, 0x0fffffff, -1, fid) || fid < 0 ||
                        !intAttr(f, "duration", 0, 1L << 30, 0, duration))
                        return fail(what + ": animation frame out of range");
                    tile.animation.push_back(
                        {static_cast<uint32_t>(fid), static_cast<int>(duration)});
                }
                // A cycle of zero length would never advance.
                long total = 0;
                for (const TMXAnimationFrame& f : tile.animation) total += f.durationMs;
                // The layer takes the time modulo this total, so a zero must not get that far.
                // Without frames the tile is drawn as a still one.
                if (total == 0) tile.animation.clear();
            }
            readProperties(te, tile.properties);
            // If an id appears twice, the later element replaces the earlier one.
            t.tiles[static_cast<uint32_t>(id)] = std::move(tile);
        }
        // Fails when neither the tileset nor one of its tiles names a picture. If both do, the
        // tileset is kept and the mix is only noted.
        if (t.imageSource.empty() && !tileImages) return fail(what + " has no image");
        if (!t.imageSource.empty() && tileImages)
            unsupported(what + ": tile pictures in a tileset that has one picture");
        out_.tilesets.push_back(std::move(t));
        return true;
    }

    /// Reads the tiles held by `data` (a <data> or one of its <chunk>s) into
    /// `gids`, exactly `count` of them, in the encoding `attrs` (the <data>) names.
    bool tileData(const tinyxml2::XMLElement* attrs, const tinyxml2::XMLElement* data, size_t count,
                  const std::string& what, std::vector<uint32_t>& gids) {
        // The encoding stands on the <data> element even when the tiles are in chunks, hence the
        // two separate element arguments. For a finite layer both are the same element.
        const std::string encoding = strAttr(attrs, "encoding");
        if (encoding.empty()) {
            // <tile gid=> elements, one per tile; a <tile/> without gid is empty.
            gids.clear();
            gids.reserve(count);
            for (const auto* t = data->FirstChildElement("tile"); t;
                 t = t->NextSiblingElement("tile")) {
                // Tested before adding, so a file with too many tiles stops at the limit instead
                // of growing the list.
                if (gids.size() == count) return fail(what + ": more tiles than the layer holds");
                const char* g = t->Attribute("gid");
                long long v = 0;
                if (g) {
                    char* end = nullptr;
                    errno = 0;
                    // Read as long long because the flag bits sit at the top of the 32-bit value:
                    // a horizontally flipped tile 1 is written as 2147483649, too large for a
                    // signed 32-bit number.
                    v = std::strtoll(g, &end, 10);
                    if (end == g || *end != '\0' || errno != 0 || v < 0 || v > 0xffffffffLL)
                        return fail(what + ": tile gid \"" + g + "\" out of range");
                }
                gids.push_back(static_cast<uint32_t>(v));
            }
            if (gids.size() != count)
                return fail(what + ": tile data holds " + std::to_string(gids.size()) +
                            " tiles, expected " + std::to_string(count));
            return true;
        }
        const char* text = data->GetText();
        std::string error;
        // decodeTileData() gets the expected count, so both ways of storing tiles are held to the
        // size of the layer or chunk. Its own message is passed on with the layer's name in front.
        if (!decodeTileData(text ? text : "", encoding, strAttr(attrs, "compression"), count, gids,
                            error))
            return fail(what + ": " + error);
        return true;
    }

    // Reads one tile layer. In a finite map it gets its size and gids here; in an infinite one
    // only its chunks are kept, and placeChunks() fills in the rest.
    bool layer(const tinyxml2::XMLElement* e, const Inherited& in) {
        TMXLayerInfo l;
        l.name = strAttr(e, "name");
        const std::string what = "layer \"" + l.name + "\"";
        Inherited c;
        if (!common(e, in, "layer", c)) return false;
        applyCommon(c, in, l);
        readProperties(e, l.properties);
        const auto* data = e->FirstChildElement("data");
        if (!data) return fail(what + " has no <data>");
        if (out_.infinite) {
            std::vector<Chunk> chunks;
            for (const auto* ch = data->FirstChildElement("chunk"); ch;
                 ch = ch->NextSiblingElement("chunk")) {
                Chunk k;
                // Positions may be negative, since an infinite map grows in all directions from
                // the editor's origin. Width and height are required and limited to 1024 each.
                if (!intAttr(ch, "x", -kMaxDimension * 16L, kMaxDimension * 16L, 0, k.x) ||
                    !intAttr(ch, "y", -kMaxDimension * 16L, kMaxDimension * 16L, 0, k.y) ||
                    !intAttr(ch, "width", 1, 1024, -1, k.width) || k.width < 0 ||
                    !intAttr(ch, "height", 1, 1024, -1, k.height) || k.height < 0)
                    return fail(what + ": chunk position or size out of range");
                // Bound what a hostile file can make us hold before the grid is known.
                chunkTiles_ += k.width * k.height;
                // The sum runs over all layers together. Four chunks of 1024 x 1024 reach the
                // limit of 4194304 exactly and pass; one more tile fails, before its data is
                // decoded.
                if (chunkTiles_ > kMaxTiles) return fail(what + ": chunks hold too many tiles");
                if (!tileData(data, ch, static_cast<size_t>(k.width * k.height), what, k.gids))
                    return false;
                chunks.push_back(std::move(k));
            }
            chunks_.push_back(std::move(chunks));
            out_.layers.push_back(std::move(l));
            return true;
        }
        long w, h;
        // A layer that gives no size takes the map's.
        if (!intAttr(e, "width", 1, kMaxDimension, out_.width, w) ||
            !intAttr(e, "height", 1, kMaxDimension, out_.height, h))
            return fail(what + " size out of range");
        if (w * h > kMaxTiles) return fail(what + " has too many tiles");
        l.width = static_cast<int>(w);
        l.height = static_cast<int>(h);
        if (!tileData(data, data, static_cast<size_t>(w * h), what, l.gids)) return false;
        noteFlags(l.gids);
        // An empty entry that keeps chunks_ in step with out_.layers.
        chunks_.emplace_back();
        out_.layers.push_back(std::move(l));
        return true;
    }

    // Stops at the first tile with the bit, as one mention is enough for the warning. The bit is
    // left in the gids.
    void noteFlags(const std::vector<uint32_t>& gids) {
        for (uint32_t g : gids)
            if (g & kTMXRotateHex120) {
                unsupported("the hexagonal 120-degree rotation bit");
                return;
            }
    }

    /// Infinite maps: one grid over every chunk of every tile layer.
    bool placeChunks() {
        // Finds the smallest rectangle around the chunks of all layers and makes it the map, so
        // every tile layer has the same size and origin. Two chunks 16 wide at x = -16 and x = 0
        // give minX = -16, maxX = 16 and a map 32 wide.
        long minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        for (const auto& layerChunks : chunks_)
            for (const Chunk& k : layerChunks) {
                if (!any) {
                    // The first chunk sets the bounds. Starting from zeros instead would always
                    // pull the origin into the map, even when all chunks lie far from it.
                    minX = k.x, minY = k.y, maxX = k.x + k.width, maxY = k.y + k.height;
                    any = true;
                }
                minX = std::min(minX, k.x), minY = std::min(minY, k.y);
                maxX = std::max(maxX, k.x + k.width), maxY = std::max(maxY, k.y + k.height);
            }
        // Without any chunk the map becomes a single empty tile, which keeps its size from being
        // zero.
        if (!any) maxX = maxY = 1;
        const long w = maxX - minX, h = maxY - minY;
        if (w > kMaxDimension || h > kMaxDimension || w * h > kMaxTiles)
            return fail("infinite map's chunks span too many tiles");
        out_.width = static_cast<int>(w);
        out_.height = static_cast<int>(h);
        // Keeps the editor's coordinates of our tile (0, 0), so that a position given in the
        // editor can still be converted.
        out_.chunkOriginX = static_cast<int>(minX);
        out_.chunkOriginY = static_cast<int>(minY);
        // i indexes out_.layers and chunks_ alike; image and object layers are skipped but still
        // count.
        for (size_t i = 0; i < out_.layers.size(); ++i) {
            TMXLayerInfo& l = out_.layers[i];
            if (l.kind != TMXLayerInfo::Kind::Tiles) continue;
            l.width = out_.width;
            l.height = out_.height;
            // Cells that no chunk covers stay 0, the empty tile.
            l.gids.assign(static_cast<size_t>(w * h), 0);
            for (const Chunk& k : chunks_[i]) {
                // Moves each tile from the chunk's own rows to the map's. With minX = -16, minY =
                // 0 and w = 32, column 3 of row 2 in a chunk at (0, 0) goes to 2 * 32 + 19 = 83.
                // Where chunks overlap, the later one wins.
                for (long r = 0; r < k.height; ++r)
                    for (long c = 0; c < k.width; ++c)
                        l.gids[static_cast<size_t>((k.y - minY + r) * w + (k.x - minX + c))] =
                            k.gids[static_cast<size_t>(r * k.width + c)];
            }
            noteFlags(l.gids);
        }
        // Objects are in the editor's pixels from its origin; ours start at the grid.
        const float dx = static_cast<float>(minX) * out_.tileSize.width;
        // Uses the size set above, so it must come after it.
        const float mapHeight = out_.mapSizeInPixels().height;
        for (TMXObjectGroup& g : out_.objectGroups)
            for (TMXObject& o : g.objects_) {
                // Parsed against the unknown height with the editor's origin:
                // o.y = -(fy [+ height]); recompute from there.
                o.x -= dx;
                // Example: 10 rows of 32 pixels with minY = -2, and an object at file y 0 with
                // height 32. It was stored as -32, and -32 + 320 - 64 gives 224. Its top edge lies
                // two rows below the grid's top, at 256, so 224 is its bottom edge.
                o.y = o.y + mapHeight + static_cast<float>(minY) * out_.tileSize.height;
                // The properties carry x and y as text written during parsing, so they have to be
                // written again to agree with the moved object.
                o.properties.set("x", fmtFloat(o.x));
                o.properties.set("y", fmtFloat(o.y));
            }
        return true;
    }

    // Reads one picture layer. It needs no chunks and no grid, so it is complete at once, in
    // infinite maps as well.
    bool imageLayer(const tinyxml2::XMLElement* e, const Inherited& in) {
        TMXLayerInfo l;
        l.kind = TMXLayerInfo::Kind::Image;
        l.name = strAttr(e, "name");
        const std::string what = "image layer \"" + l.name + "\"";
        Inherited c;
        if (!common(e, in, "imagelayer", c)) return false;
        applyCommon(c, in, l);
        // Older files place the image with x/y (pixels) instead of offsets.
        float x, y;
        if (!floatAttr(e, "x", 0.f, x) || !floatAttr(e, "y", 0.f, y))
            return fail(what + " position is not a number");
        // Added to the offset rather than replacing it, so a file that gives both gets the sum, on
        // top of what the groups contribute.
        l.offset += Vec2(x, y);
        long rx, ry;
        if (!intAttr(e, "repeatx", 0, 1, 0, rx) || !intAttr(e, "repeaty", 0, 1, 0, ry))
            return fail(what + " repeatx/repeaty must be 0 or 1");
        l.repeatX = rx != 0;
        l.repeatY = ry != 0;
        readProperties(e, l.properties);
        if (const auto* img = e->FirstChildElement("image")) {
            // The size written in the file is checked but not kept; the layer goes by the loaded
            // picture.
            Size ignored;
            if (!image(img, source_, what, l.imageSource, ignored, l.hasTrans, l.trans))
                return false;
        }
        chunks_.emplace_back();
        out_.layers.push_back(std::move(l));
        return true;
    }

    /// A template (.tx) as read once: its <object> and the gid that tile
    /// number 0 of its tileset has in this map (0 when the map lacks it).
    struct Template {
        // Owns the parsed file. object points into it, so the document has to live as long as the
        // entry in templates_.
        std::unique_ptr<tinyxml2::XMLDocument> doc;
        const tinyxml2::XMLElement* object = nullptr;
        long gidShift = 0;
        bool tileset = false;
        // True when the template's tileset was found among the map's, which makes gidShift usable.
        bool mapped = false;
    };

    // Reads each template file once and returns null when it gives nothing to inherit. An
    // unreadable template only leads to a note in the warning; the map still loads. The returned
    // pointer stays valid while the parser lives, since a std::map does not move its entries.
    const Template* objectTemplate(const std::string& path) {
        auto it = templates_.find(path);
        if (it != templates_.end()) return it->second.object ? &it->second : nullptr;
        // The entry is made before reading, so a failure is remembered as well: object stays null
        // and the next object using the file gets null without reading it again.
        Template& t = templates_[path];
        FileUtils* fu = FileUtils::getInstance();
        const std::string text =
            fu->fullPathForFilename(path).empty() ? std::string() : fu->getStringFromFile(path);
        t.doc = std::make_unique<tinyxml2::XMLDocument>();
        if (text.empty() || t.doc->Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS ||
            !t.doc->RootElement() || std::string(t.doc->RootElement()->Name()) != "template") {
            unsupported("object template " + path +
                        " cannot be read: its objects keep only "
                        "their own attributes");
            return nullptr;
        }
        t.object = t.doc->RootElement()->FirstChildElement("object");
        if (const auto* ts = t.doc->RootElement()->FirstChildElement("tileset")) {
            t.tileset = true;
            long first;
            const char* src = ts->Attribute("source");
            if (src && intAttr(ts, "firstgid", 1, 0x0fffffff, 1, first)) {
                // Tilesets are matched by path, not by name or gid. Each path is resolved against
                // the file that names it and then normalised, so "maps/../tiles/a.tsx" equals
                // "tiles/a.tsx". An embedded tileset has no path and cannot match.
                const std::string tsx = joinPath(path, src);
                for (const TMXTilesetInfo& m : out_.tilesets)
                    if (!m.tsxSource.empty() &&
                        std::filesystem::path(m.tsxSource).lexically_normal() ==
                            std::filesystem::path(tsx).lexically_normal()) {
                        // The distance from the template's numbering to the map's: a tileset
                        // starting at 1 in the template and at 101 in the map gives 100, so gid 5
                        // becomes 105. Negative when the map's number is lower.
                        t.gidShift = static_cast<long>(m.firstGid) - first;
                        t.mapped = true;
                    }
            }
            if (!t.mapped)
                unsupported("object template " + path + " names a tileset the map does not use");
        }
        return t.object ? &t : nullptr;
    }

    /// Reads a gid attribute (flag bits kept); false when malformed.
    static bool gidAttr(const tinyxml2::XMLElement* o, uint32_t& gid) {
        // An absent attribute is fine and leaves gid as it was, which for a new object means no
        // tile.
        const char* g = o->Attribute("gid");
        if (!g) return true;
        char* end = nullptr;
        errno = 0;
        const long long v = std::strtoll(g, &end, 10);
        if (end == g || *end != '\0' || errno != 0 || v < 0 || v > 0xffffffffLL) return false;
        gid = static_cast<uint32_t>(v);
        return true;
    }

    // Reads the objects of one group into out_.objectGroups and adds an entry to out_.layers that
    // refers to them, so the group keeps its place in the drawing order.
    bool objectGroup(const tinyxml2::XMLElement* e, const Inherited& in) {
        TMXObjectGroup g;
        g.name_ = strAttr(e, "name");
        const std::string what = "object group \"" + g.name_ + "\"";
        // Other values, and a missing attribute, leave the flag false.
        g.indexOrder_ = strAttr(e, "draworder") == "index";
        readProperties(e, g.properties_);
        Inherited c;
        if (!common(e, in, "objectgroup", c)) return false;
        // Infinite maps learn their height from the chunks: place against 0 now
        // and move later (placeChunks).
        const float mapHeight = out_.infinite ? 0.f : out_.mapSizeInPixels().height;
        for (const auto* o = e->FirstChildElement("object"); o;
             o = o->NextSiblingElement("object")) {
            // Built afresh per object, so nothing read for one, its template included, carries
            // over to the next.
            TMXObject obj;
            // A template gives what the object does not say itself.
            const tinyxml2::XMLElement* base = nullptr;
            const Template* tmpl = nullptr;
            if (const char* tx = o->Attribute("template")) {
                obj.templateFile = joinPath(source_, tx);
                tmpl = objectTemplate(obj.templateFile);
                if (tmpl) base = tmpl->object;
            }
            // Picks the element to read an attribute from: the object if it has it, else the
            // template if that has it. If neither does, it returns the object, and the reader then
            // applies its fallback.
            auto attr = [&](const char* name) -> const tinyxml2::XMLElement* {
                if (o->Attribute(name) || !base || !base->Attribute(name)) return o;
                return base;
            };
            float fx, fy;
            // x and y are taken from the object alone, as a template has no position to give.
            if (!floatAttr(o, "x", 0.f, fx) || !floatAttr(o, "y", 0.f, fy) ||
                !floatAttr(attr("width"), "width", 0.f, obj.width) ||
                !floatAttr(attr("height"), "height", 0.f, obj.height) ||
                !floatAttr(attr("rotation"), "rotation", 0.f, obj.rotation))
                return fail(what + ": object coordinates are not numbers");
            long visible;
            if (!intAttr(attr("visible"), "visible", 0, 1, 1, visible))
                return fail(what + ": object visible must be 0 or 1");
            obj.visible = visible != 0;
            if (!gidAttr(attr("gid"), obj.gid)) return fail(what + ": object gid out of range");
            // Only a gid that came from the template is converted; one on the object itself
            // already counts in the map's numbering. The flag bits are taken off before the shift
            // and put back after it, so the addition works on the plain number. If the tileset is
            // not in the map the gid becomes 0, and the object is handled as a plain shape from
            // here on.
            if (attr("gid") == base && obj.gid != 0) {
                // The template's gid counts in the template's tileset.
                if (tmpl && tmpl->mapped)
                    obj.gid = static_cast<uint32_t>(static_cast<long>(obj.gid & kTMXGidMask) +
                                                    tmpl->gidShift) |
                              (obj.gid & ~kTMXGidMask);
                else
                    obj.gid = 0;
            }
            obj.name = strAttr(attr("name"), "name");
            // Type and class are two spellings of one value. The element is chosen first, the
            // object if it has either and otherwise the template, and then "type" is preferred
            // over "class" within it.
            const auto* typed = o->Attribute("type") || o->Attribute("class") ? o : base ? base : o;
            obj.type = typed->Attribute("type") ? strAttr(typed, "type") : strAttr(typed, "class");
            // The gid must be settled by now, as it decides how y is read. In a map 320 high, an
            // object 32 high at file y 64 gets y = 224 as a shape, but 256 as a tile object.
            obj.x = fx;
            // File y is the top edge, downwards from the map's top (tile objects:
            // the bottom edge); ours is the bottom edge, upwards from the bottom.
            obj.y = obj.gid != 0 ? mapHeight - fy : mapHeight - fy - obj.height;
            // The template's properties go in first and the object's own after them, so the object
            // has the last word.
            if (base) readProperties(base, obj.properties);
            readProperties(o, obj.properties);
            // Set after the custom properties, so under these six names a lookup finds the
            // object's real fields. The width and height are those after the template was applied.
            obj.properties.set("name", obj.name);
            obj.properties.set("type", obj.type);
            obj.properties.set("x", fmtFloat(obj.x));
            obj.properties.set("y", fmtFloat(obj.y));
            obj.properties.set("width", fmtFloat(obj.width));
            obj.properties.set("height", fmtFloat(obj.height));
            g.objects_.push_back(std::move(obj));
        }
        TMXLayerInfo l;
        l.kind = TMXLayerInfo::Kind::Objects;
        l.name = g.name_;
        applyCommon(c, in, l);
        // The index the group is about to get; it has to be taken before the push_back below. An
        // index stays right when the vector grows, where a pointer would not.
        l.objectGroup = out_.objectGroups.size();
        out_.objectGroups.push_back(std::move(g));
        chunks_.emplace_back();
        out_.layers.push_back(std::move(l));
        return true;
    }

    const std::string& source_;
    TMXMapInfo& out_;
    std::vector<std::string> unsupported_;
    /// Per entry of out_.layers: the chunks of an infinite map's tile layer.
    std::vector<std::vector<Chunk>> chunks_;
    std::map<std::string, Template> templates_;
    // Running total of tiles in chunks, checked in layer() against kMaxTiles.
    long chunkTiles_ = 0;  // over all layers
};

}  // namespace

// Clears out before and after a failed run, so the caller gets either a complete map or an empty
// one, never the part read before the problem.
bool parseTMX(const std::string& xml, const std::string& source, TMXMapInfo& out) {
    out = TMXMapInfo();
    Parser p(source, out);
    if (!p.run(xml)) {
        out = TMXMapInfo();
        return false;
    }
    return true;
}

// Looks the file up before reading, so a missing file and an empty one are told apart. The name is
// also passed on as the source, against which the map's relative paths are resolved. out is
// already empty when either check fails.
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
