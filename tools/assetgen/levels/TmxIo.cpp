/*
 * Turns a Segment into TMX text and reads a TMX file back into one. tmxText() makes grids of tile
 * ids from the cells and the portal, writes them as layers for the picture, then writes the
 * objects with their coordinates. readTmx() takes positions from the object groups alone; of the
 * layers it notes only whether the portal and bridge ones exist. TMX counts y downwards from the
 * top and Segment upwards from the bottom, so both directions convert with the map height.
 */
#include "tools/assetgen/levels/TmxIo.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "tools/assetgen/levels/Tileset.h"

namespace assetgen::levels {

namespace {

// Rounds rather than truncates, so a quotient just under a whole number keeps its last tile; 3840
// px gives 96 tiles. A width that is no multiple of 40 reads back as the rounded one.
int tilesAcross(const Segment& s) {
    return static_cast<int>(std::lround(s.width / kTileSize));
}
int tilesDown(const Segment& s) {
    return static_cast<int>(std::lround(s.height / kTileSize));
}

// A grid of tile ids, row 0 at the top of the map.
using Grid = std::vector<std::vector<int>>;

Grid emptyGrid(const Segment& s) {
    return Grid(static_cast<size_t>(tilesDown(s)), std::vector<int>(tilesAcross(s), 0));
}

bool covers(const Box& b, double x, double y) {
    return x > b.x && x < b.right() && y > b.y && y < b.top();
}

// Works in two passes: first it marks each tile whose centre lies inside a ground box, then it
// picks the picture from the tile's neighbours. The second pass needs the finished marks of all
// boxes, or edges would appear where two boxes meet.
Grid groundGrid(const Segment& s) {
    const int cols = tilesAcross(s);
    const int rows = tilesDown(s);
    std::vector<std::vector<bool>> solid(rows, std::vector<bool>(cols, false));
    for (const BoxObject& c : s.cells) {
        if (c.name != names::kGround) continue;
        for (int r = 0; r < rows; ++r) {
            for (int col = 0; col < cols; ++col) {
                const double cx = (col + 0.5) * kTileSize;
                // Row 0 has its centre at y 700. Ground with its top at 200 starts in row 13,
                // whose centre is at 180.
                const double cy = s.height - (r + 0.5) * kTileSize;
                if (covers(c.box, cx, cy)) solid[r][col] = true;
            }
        }
    }
    Grid g = emptyGrid(s);
    auto at = [&](int r, int c) { return r >= 0 && r < rows && c >= 0 && c < cols && solid[r][c]; };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (!solid[r][c]) continue;
            // Outside the grid counts as not solid, so a solid tile in row 0 has a top edge. The
            // side checks leave out the map's first and last columns, so the ground shows no side
            // edge where segments meet.
            const bool top = !at(r - 1, c);
            const bool floating = top && !at(r + 1, c) && r + 1 < rows;  // a one-tile platform
            const bool left = !at(r, c - 1) && c > 0;
            const bool right = !at(r, c + 1) && c + 1 < cols;
            TileId id;
            if (floating) {
                // A tile open on both sides gets the left picture.
                id = left ? TileId::PlatformLeft : right ? TileId::PlatformRight : TileId::Platform;
            } else if (top) {
                id = left ? TileId::TopLeft : right ? TileId::TopRight : TileId::Top;
            } else {
                id = left ? TileId::FillLeft : right ? TileId::FillRight : TileId::Fill;
            }
            g[r][c] = static_cast<int>(id);
        }
    }
    return g;
}

Grid bridgeGrid(const Segment& s) {
    Grid g = emptyGrid(s);
    for (const BoxObject& c : s.cells) {
        if (c.name != names::kBridge) continue;
        const int row = static_cast<int>(std::lround((s.height - c.box.top()) / kTileSize));
        if (row < 0 || row >= tilesDown(s)) continue;
        // Rounds outwards, so a partly covered tile is drawn too: x 1010 to 1110 fills columns 25
        // to 27.
        const int c0 = static_cast<int>(std::floor(c.box.x / kTileSize));
        const int c1 = static_cast<int>(std::ceil(c.box.right() / kTileSize));
        for (int col = std::max(c0, 0); col < std::min(c1, tilesAcross(s)); ++col) {
            g[row][col] = static_cast<int>(TileId::Bridge);
        }
    }
    return g;
}

Grid portalGrid(const Segment& s) {
    Grid g = emptyGrid(s);
    const int col0 = static_cast<int>(std::lround(s.portalX / kTileSize));
    // The picture stands on the ground: portalY 200 is the upper edge of row 13, so its bottom row
    // is 12 and the four rows are 9 to 12.
    const int bottomRow = static_cast<int>(std::lround((s.height - s.portalY) / kTileSize)) - 1;
    for (int r = 0; r < kPortalRows; ++r) {
        for (int c = 0; c < kPortalCols; ++c) {
            const int row = bottomRow - (kPortalRows - 1) + r;
            const int col = col0 + c;
            if (row < 0 || row >= tilesDown(s) || col < 0 || col >= tilesAcross(s)) continue;
            g[row][col] = portalTile(r, c);
        }
    }
    return g;
}

void writeLayer(std::ostringstream& out, const Segment& s, const char* name, const Grid& g) {
    out << " <layer name=\"" << name << "\" width=\"" << tilesAcross(s) << "\" height=\""
        << tilesDown(s) << "\">\n  <data encoding=\"csv\">\n";
    for (size_t r = 0; r < g.size(); ++r) {
        for (size_t c = 0; c < g[r].size(); ++c) {
            out << g[r][c];
            if (!(r + 1 == g.size() && c + 1 == g[r].size())) out << ',';
        }
        out << '\n';
    }
    out << "  </data>\n </layer>\n";
}

// Goes character by character, so the & of an inserted entity is not escaped again. Apostrophes
// can stay because the attributes are written in double quotes.
std::string escape(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (ch == '"')
            out += "&quot;";
        else
            out += ch;
    }
    return out;
}

// TMX objects are placed by their top-left corner with y downwards.
void writeBoxGroup(std::ostringstream& out, const Segment& s, const char* group,
                   const std::vector<BoxObject>& objects, int& nextId) {
    out << " <objectgroup name=\"" << group << "\">\n";
    for (const BoxObject& o : objects) {
        // The ids run on through the groups by way of nextId, so no two objects of the map share
        // one. A box from y 0 to 200 is written with y 520.
        out << "  <object id=\"" << nextId++ << "\" name=\"" << escape(o.name) << "\" x=\""
            << formatNumber(o.box.x) << "\" y=\"" << formatNumber(s.height - o.box.top())
            << "\" width=\"" << formatNumber(o.box.w) << "\" height=\"" << formatNumber(o.box.h)
            << "\"/>\n";
    }
    out << " </objectgroup>\n";
}

void writePointGroup(std::ostringstream& out, const Segment& s, const char* group,
                     const std::vector<PointObject>& objects, int& nextId) {
    out << " <objectgroup name=\"" << group << "\">\n";
    for (const PointObject& o : objects) {
        out << "  <object id=\"" << nextId++ << "\" name=\"" << escape(o.name) << "\" x=\""
            << formatNumber(o.x) << "\" y=\"" << formatNumber(s.height - o.y)
            << "\" width=\"0\" height=\"0\"/>\n";
    }
    out << " </objectgroup>\n";
}

// Both paths start at the asset root and the disk is not touched. From map/gk/c1/s1-1.tmx to
// map/tiles/tiles1.png it gives ../../tiles/tiles1.png, with forward slashes on every platform.
std::string relativeTo(const std::string& fromFile, const std::string& target) {
    const std::filesystem::path from = std::filesystem::path(fromFile).parent_path();
    return std::filesystem::path(target).lexically_relative(from).generic_string();
}

// A missing or unreadable attribute counts as 0.
double attr(const tinyxml2::XMLElement* e, const char* name) {
    return e->DoubleAttribute(name, 0.0);
}

}  // namespace

std::string formatNumber(double v) {
    char buf[64];
    // Two fixed decimals guarantee a point, so stripping zeros cannot eat into the whole part:
    // 100.00 becomes 100, 37.50 becomes 37.5.
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    // Small negatives such as -0.001 round to -0.00 and end up here.
    if (s == "-0") s = "0";
    return s;
}

std::string tilesetPath(Theme theme) {
    return "map/tiles/tiles" + std::to_string(static_cast<int>(theme)) + ".png";
}

std::string tmxText(const Segment& s) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<map version=\"1.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\""
        << tilesAcross(s) << "\" height=\"" << tilesDown(s) << "\" tilewidth=\""
        << formatNumber(kTileSize) << "\" tileheight=\"" << formatNumber(kTileSize) << "\">\n";
    out << " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" << formatNumber(kTileSize)
        << "\" tileheight=\"" << formatNumber(kTileSize) << "\" spacing=\"0\" margin=\"0\">\n"
        << "  <image source=\"" << relativeTo(s.path, tilesetPath(s.theme)) << "\" width=\""
        << kTilesetCols * static_cast<int>(kTileSize) << "\" height=\""
        << kTilesetRows * static_cast<int>(kTileSize) << "\"/>\n"
        << " </tileset>\n";
    writeLayer(out, s, "ground", groundGrid(s));
    // Looks at the cells instead of s.bridgeLayer, so the layer is right even for a segment that
    // did not come from build().
    bool hasBridge = false;
    for (const BoxObject& c : s.cells) hasBridge = hasBridge || c.name == names::kBridge;
    if (hasBridge) writeLayer(out, s, "qiao", bridgeGrid(s));
    if (s.portal) writeLayer(out, s, "cs", portalGrid(s));
    int nextId = 1;
    // Written even when empty, because readTmx() rejects a map without this group.
    writeBoxGroup(out, s, "cell", s.cells, nextId);
    writePointGroup(out, s, "dj", s.pickups, nextId);
    writePointGroup(out, s, "prop", s.enemies, nextId);
    if (!s.hints.empty()) writeBoxGroup(out, s, "xs", s.hints, nextId);
    if (!s.sparks.empty()) writePointGroup(out, s, "lizi", s.sparks, nextId);
    out << "</map>\n";
    return out.str();
}

// Replaces the size, the objects and the layer flags but leaves path, theme, portalX and portalY
// as the caller had them. On false, out may be partly changed, so use it only after true.
bool readTmx(const std::filesystem::path& file, Segment& out, std::string& error) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.string().c_str()) != tinyxml2::XML_SUCCESS) {
        error = file.string() + ": cannot read or parse (" + doc.ErrorStr() + ")";
        return false;
    }
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    // The two-argument Attribute returns null when the value differs as well as when it is absent.
    if (map == nullptr || map->Attribute("orientation", "orthogonal") == nullptr) {
        error = file.string() + ": no orthogonal <map> element";
        return false;
    }
    const double tw = attr(map, "tilewidth");
    const double th = attr(map, "tileheight");
    out.width = attr(map, "width") * tw;
    out.height = attr(map, "height") * th;
    // Also catches missing size attributes, which read as 0.
    if (out.width <= 0 || out.height <= 0) {
        error = file.string() + ": map has no size";
        return false;
    }
    out.cells.clear();
    out.pickups.clear();
    out.enemies.clear();
    out.hints.clear();
    out.sparks.clear();
    out.portal = false;
    out.bridgeLayer = false;
    for (const auto* layer = map->FirstChildElement("layer"); layer != nullptr;
         layer = layer->NextSiblingElement("layer")) {
        const char* name = layer->Attribute("name");
        if (name == nullptr) continue;
        if (std::string(name) == "cs") out.portal = true;
        if (std::string(name) == "qiao") out.bridgeLayer = true;
    }
    bool hasCells = false;
    for (const auto* group = map->FirstChildElement("objectgroup"); group != nullptr;
         group = group->NextSiblingElement("objectgroup")) {
        const char* groupName = group->Attribute("name");
        if (groupName == nullptr) continue;
        const std::string g = groupName;
        for (const auto* o = group->FirstChildElement("object"); o != nullptr;
             o = o->NextSiblingElement("object")) {
            const char* n = o->Attribute("name");
            const std::string objName = n ? n : "";
            const double w = attr(o, "width");
            const double h = attr(o, "height");
            // Bottom-left corner, y upwards.
            const double x = attr(o, "x");
            // The reverse of writeBoxGroup(): y 520 and height 200 give 720 - 720 = 0.
            const double y = out.height - (attr(o, "y") + h);
            if (g == "cell")
                out.cells.push_back({objName, {x, y, w, h}});
            else if (g == "xs")
                out.hints.push_back({objName, {x, y, w, h}});
            else if (g == "dj")
                out.pickups.push_back({objName, x, y});
            else if (g == "prop")
                out.enemies.push_back({objName, x, y});
            else if (g == "lizi")
                out.sparks.push_back({objName, x, y});
        }
        // Set even for a group without objects; only a missing group is an error.
        if (g == "cell") hasCells = true;
    }
    if (!hasCells) {
        error = file.string() + ": no object group \"cell\"";
        return false;
    }
    return true;
}

}  // namespace assetgen::levels
