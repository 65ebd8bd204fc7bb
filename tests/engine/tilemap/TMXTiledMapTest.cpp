/*
 * Checks that TMX tile maps load, convert and draw as expected, using small maps built as strings.
 * Helper functions encode one list of gids in several ways and wrap it in map XML; the fixture
 * supplies the 32 x 32 tileset picture and collects log lines. The tests load the text from a
 * written file or straight from memory, then look at the map's data or at the vertices caught by a
 * recording renderer. Positions in a file run down from the map's top-left, those in the loaded
 * map run up from its bottom-left, so expected y values are flipped against the file's.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/tilemap/TileDataDecoder.h"
#include "tests/engine/render/PngFixture.h"
#include "tests/engine/render/RenderFixture.h"

namespace eng {
namespace {

// 4 x 3 map of 16 px tiles; tileset picture 32 x 32 = 2 x 2 tiles (gids 1..4).
const std::vector<uint32_t> kGids = {1, 2, 0, 4,  //
                                     0, 3, 3, 0,  //
                                     2, 0, 1, 1};

// kGids as little-endian uint32, compressed by `zstd -19`.
const std::vector<uint8_t> kZstdTwelveGids = {
    0x28, 0xb5, 0x2f, 0xfd, 0x04, 0x68, 0x95, 0x00, 0x00, 0x52, 0x82, 0x02, 0x83, 0x31, 0x11, 0xc7,
    0xf1, 0xba, 0xfe, 0xfb, 0xe7, 0x08, 0x01, 0x00, 0xbd, 0x31, 0x9d, 0xe1, 0xcf, 0xee, 0x86};

// Packs three bytes into 24 bits and emits them as four 6-bit characters, highest bits first. The
// bytes {1, 0, 0, 0} become "AQAA" for the first three and "AA==" for the one left over.
std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
    }
    // One or two bytes may remain; they fill the top of the 24 bits, and '=' pads the output to a
    // multiple of four characters.
    if (i + 1 == bytes.size()) {
        const uint32_t v = bytes[i] << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Takes each gid apart by shifting, so the result does not depend on the host's byte order: gid 2
// becomes 02 00 00 00. Twelve gids give 48 bytes.
std::vector<uint8_t> littleEndian(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> b;
    for (uint32_t g : gids)
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(g >> (8 * k)));
    return b;
}

/// windowBits 15 = zlib, 31 = gzip.
std::vector<uint8_t> deflateBytes(const std::vector<uint8_t>& in, int windowBits) {
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The buffer is sized for the worst case up front, because the single deflate call below has
    // to finish the stream in one go.
    std::vector<uint8_t> out(deflateBound(&s, in.size()) + 32);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // Cuts the worst-case buffer down to the bytes really written; leftover zeros would otherwise
    // follow the stream.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// Breaks the line after each fourth gid, the width of the test maps, and puts no comma after the
// last one. The surrounding newlines make the loader cope with white space around the numbers.
std::string csv(const std::vector<uint32_t>& gids) {
    std::string s = "\n";
    for (size_t i = 0; i < gids.size(); ++i) {
        s += std::to_string(gids[i]);
        if (i + 1 < gids.size()) s += (i % 4 == 3) ? ",\n" : ",";
    }
    return s + "\n";
}

// An empty cell is written as a bare <tile/>, so gid 0 is expressed by leaving the attribute out.
std::string xmlTiles(const std::vector<uint32_t>& gids) {
    std::string s = "\n";
    for (uint32_t g : gids) s += g ? "<tile gid=\"" + std::to_string(g) + "\"/>\n" : "<tile/>\n";
    return s;
}

// One way to write a layer: `attributes` go on the <data> element and `data` is its body; `name`
// only labels failures.
struct Encoding {
    const char* name;
    std::string attributes;
    std::string data;
};

// The order matters: tests pick csv, base64 and zlib by index 0, 1 and 2. The zstd entry is a
// fixed byte string made from kGids, so the entries agree only when `gids` is kGids.
std::vector<Encoding> encodings(const std::vector<uint32_t>& gids) {
    const auto raw = littleEndian(gids);
    return {
        {"csv", R"(encoding="csv")", csv(gids)},
        {"base64", R"(encoding="base64")", base64(raw)},
        {"zlib", R"(encoding="base64" compression="zlib")", base64(deflateBytes(raw, 15))},
        {"gzip", R"(encoding="base64" compression="gzip")", base64(deflateBytes(raw, 31))},
        {"zstd", R"(encoding="base64" compression="zstd")", base64(kZstdTwelveGids)},
        {"xml", "", xmlTiles(gids)},
    };
}

// Both layers carry the same tiles, but "cs" is hidden. "cell" holds two plain rectangles, the
// second with custom properties, and "dj" is present but empty, which lets a test tell an empty
// group from an absent one.
std::string mapXml(const Encoding& e) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="orthogonal" width="4" height="3" tilewidth="16" tileheight="16">
 <properties><property name="theme" value="1001"/></properties>
 <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16" spacing="0" margin="0">
  <image source="tiles.png" width="32" height="32"/>
 </tileset>
 <layer name="ground" width="4" height="3">
  <data )" +
           e.attributes + ">" + e.data + R"(</data>
 </layer>
 <layer name="cs" width="4" height="3" visible="0">
  <data )" +
           e.attributes + ">" + e.data + R"(</data>
 </layer>
 <objectgroup name="cell">
  <object name="dimian" x="16" y="8" width="32" height="16"/>
  <object name="shengli" type="finish" x="0" y="0" width="8" height="48">
   <properties><property name="speed" value="2.5"/><property name="count" value="7"/></properties>
  </object>
 </objectgroup>
 <objectgroup name="dj"/>
</map>
)";
}

// Gives each test a resource folder with map/tiles.png in it and keeps the loader's messages in
// `logged`, one per line, for checks and failure output.
class TMXTiledMapTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        fixture::ResourceTest::SetUp();
        std::filesystem::create_directories(root_ / "map");
        // Each pixel's colour encodes its position, (x * 8, y * 8), so a test can tell which pixel
        // it got; 31 * 8 = 248 still fits a byte. Pixel (0, 0) is the only black one, which the
        // colour key test uses.
        ASSERT_TRUE(fixture::writePng(path("map/tiles.png"), 32, 32, [](int x, int y) {
            return Color4B{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 0, 255};
        }));
        setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        // The sink captures this, so it is removed before the fixture goes away.
        setLogSink(nullptr);
        AutoreleasePool::instance().drain();  // what a frame would release
        fixture::ResourceTest::TearDown();
    }
    void write(const std::string& rel, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it.
        std::ofstream(path(rel), std::ios::binary) << text;
    }
    std::string logged;
};

// Loads the same twelve gids from each encoding and expects identical results, so a decoder that
// shifts or swaps bytes shows up under its encoding's name.
TEST_F(TMXTiledMapTest, EveryEncodingGivesTheSameMap) {
    for (const Encoding& e : encodings(kGids)) {
        SCOPED_TRACE(e.name);
        write("map/seg.tmx", mapXml(e));
        // The RefPtr holds its own reference, so the map lives for the whole pass however the
        // autorelease pool is drained.
        RefPtr<TMXTiledMap> map(TMXTiledMap::create("map/seg.tmx"));
        ASSERT_TRUE(map) << logged;
        EXPECT_EQ(map->getMapSize(), Size(4, 3));
        EXPECT_EQ(map->getTileSize(), Size(16, 16));
        EXPECT_EQ(map->getContentSize(), Size(64, 48));
        EXPECT_EQ(map->getProperties().getInt("theme"), 1001);
        ASSERT_EQ(map->getTilesets().size(), 1u);
        // The file says "tiles.png"; the loader makes it relative to the map's folder.
        EXPECT_EQ(map->getTilesets()[0].imageSource, "map/tiles.png");
        TMXLayer* ground = map->getLayer("ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_TRUE(ground->isVisible());
        EXPECT_FALSE(map->getLayer("cs")->isVisible());
        EXPECT_EQ(ground->getContentSize(), Size(64, 48));
        // Row 0 is the map's top row, and the gids lie row by row: (3, 0) is kGids[3] = 4 and (1,
        // 1) is kGids[5] = 3.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(ground->getTileGIDAt(col, row),
                          kGids[static_cast<size_t>(row * 4 + col)]);
        // Only filled cells count: 12 cells less the 4 zeros.
        EXPECT_EQ(ground->getTileCount(), 8);
        EXPECT_EQ(map->getLayer("nope"), nullptr);
    }
}

TEST_F(TMXTiledMapTest, ObjectsReportBottomLeftWithYUp) {
    write("map/seg.tmx", mapXml(encodings(kGids)[0]));
    RefPtr<TMXTiledMap> map(TMXTiledMap::create("map/seg.tmx"));
    ASSERT_TRUE(map);
    const TMXObjectGroup* cell = map->getObjectGroup("cell");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->getObjects().size(), 2u);
    const TMXObject& ground = cell->getObjects()[0];
    EXPECT_EQ(ground.name, "dimian");
    // File: top edge 8 px below the map's top (48 px tall), 16 px high.
    EXPECT_EQ(ground.rect(), Rect(16, 24, 32, 16));
    // The named lookup gives the converted value too, not the 8 written in the file.
    EXPECT_FLOAT_EQ(ground.getFloat("y"), 24.f);
    EXPECT_EQ(ground.getString("name"), "dimian");
    const TMXObject* finish = cell->getObject("shengli");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->type, "finish");
    // Top edge 0 and height 48 in a 48 px map: 48 - 0 - 48.
    EXPECT_FLOAT_EQ(finish->y, 0.f);
    EXPECT_FLOAT_EQ(finish->getFloat("speed"), 2.5f);
    EXPECT_EQ(finish->getInt("count"), 7);
    // The second argument is what comes back when the property is absent.
    EXPECT_EQ(finish->getInt("missing", -3), -3);
    // The text "2.5" read as an integer loses its fraction.
    EXPECT_EQ(finish->getInt("speed"), 2);
    ASSERT_NE(map->getObjectGroup("dj"), nullptr);
    EXPECT_TRUE(map->getObjectGroup("dj")->getObjects().empty());
    // An absent group is null, unlike "dj" above, which exists without objects.
    EXPECT_EQ(map->getObjectGroup("xs"), nullptr);
}

TEST_F(TMXTiledMapTest, RemovedLayerIsGoneFromLookupAndDrawing) {
    write("map/seg.tmx", mapXml(encodings(kGids)[2]));
    RefPtr<TMXTiledMap> map(TMXTiledMap::create("map/seg.tmx"));
    ASSERT_TRUE(map);
    // The file hides "cs"; without this only one batch would be drawn and the drop from two to one
    // could not be seen.
    map->getLayer("cs")->setVisible(true);
    fixture::RecordingRenderer r;
    map->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(r.draws.size(), 2u);  // one batch per layer
    EXPECT_TRUE(map->removeLayer("cs"));
    // Removing a layer that is already gone reports false and changes nothing.
    EXPECT_FALSE(map->removeLayer("cs"));
    EXPECT_EQ(map->getLayer("cs"), nullptr);
    // Only "ground" is left: the map's two object groups add no child nodes.
    EXPECT_EQ(map->getChildrenCount(), 1u);
    // The recorder keeps adding to its list, so the first visit's batches must go before counting
    // again.
    r.draws.clear();
    map->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(r.draws.size(), 1u);
}

TEST_F(TMXTiledMapTest, LayerDrawsAllTilesInOneBatchWithTheirPictureRects) {
    write("map/seg.tmx", mapXml(encodings(kGids)[1]));
    RefPtr<TMXTiledMap> map(TMXTiledMap::create("map/seg.tmx"));
    ASSERT_TRUE(map);
    map->setPosition(100, 200);
    fixture::RecordingRenderer r;
    TMXLayer* ground = map->getLayer("ground");
    AffineTransform t = map->getNodeToParentTransform();
    // Visits the layer alone with the map's transform as its parent, so the hidden "cs" and the
    // map's own visit play no part.
    ground->visit(r, t, 255, Color3B::WHITE);
    ASSERT_EQ(r.draws.size(), 1u);
    // Each tile is two triangles, six vertices, and the eight filled cells share one draw call.
    EXPECT_EQ(r.draws[0].vertices.size(), 8u * 6u);
    EXPECT_EQ(ground->getLastDrawnTileCount(), 8);
    // The first tile in column order is (0, top row), gid 1: picture (0,0)-(16,16),
    // screen x 100..116, y 200+32..200+48.
    const Vertex& bl = r.draws[0].vertices[0];
    EXPECT_FLOAT_EQ(bl.x, 100.f);
    EXPECT_FLOAT_EQ(bl.y, 232.f);
    EXPECT_FLOAT_EQ(bl.u, 0.f);
    // v runs down the picture, so the tile's bottom edge lies at 16 / 32 although its screen y is
    // the smaller one.
    EXPECT_FLOAT_EQ(bl.v, 0.5f);
    // Vertex 5 is the quad's top-right corner, the opposite of vertex 0; together they fix the
    // whole rectangle.
    const Vertex& tr = r.draws[0].vertices[5];
    EXPECT_FLOAT_EQ(tr.x, 116.f);
    EXPECT_FLOAT_EQ(tr.y, 248.f);
    EXPECT_FLOAT_EQ(tr.u, 0.5f);
    EXPECT_FLOAT_EQ(tr.v, 0.f);
    // Scrolled far off screen: nothing is submitted.
    r.draws.clear();
    map->setPosition(-5000, 0);
    // The transform is asked for again, since the one in `t` still holds the old position.
    ground->visit(r, map->getNodeToParentTransform(), 255, Color3B::WHITE);
    EXPECT_TRUE(r.draws.empty());
    // The count belongs to the latest visit and falls back to 0 instead of keeping the 8 from
    // before.
    EXPECT_EQ(ground->getLastDrawnTileCount(), 0);
}

TEST_F(TMXTiledMapTest, SpacingAndMarginPickTheRightPictureRect) {
    TMXTilesetInfo t;
    t.firstGid = 5;
    t.tileSize = {16, 16};
    t.spacing = 2;
    t.margin = 1;
    // Margins of 1 on both sides, three 16 px tiles and two gaps of 2 make 54 px.
    const Size picture(1 + 16 + 2 + 16 + 2 + 16 + 1, 40);  // 3 columns
    EXPECT_EQ(t.columns(picture), 3);
    EXPECT_EQ(t.rectForGid(5, picture), Rect(1, 1, 16, 16));
    // Local tile 2 is in column 2: margin 1 + 2 * (16 + 2) = 37.
    EXPECT_EQ(t.rectForGid(7, picture), Rect(37, 1, 16, 16));
    // Local tile 3 wraps to the second row: x is back at the margin and y is 1 + 18 = 19.
    EXPECT_EQ(t.rectForGid(8, picture), Rect(1, 19, 16, 16));
}

// Each malformed map must give null and a message that names its file, not a half-loaded map.
TEST_F(TMXTiledMapTest, BadInputIsLoggedAndGivesNull) {
    const auto raw = littleEndian(kGids);
    // The layer is fixed at 4 x 3, so a body that does not come to exactly twelve gids is wrong by
    // count alone.
    auto withData = [](const std::string& attrs, const std::string& data) {
        return R"(<map orientation="orthogonal" width="4" height="3" tilewidth="16" tileheight="16">
<tileset firstgid="1" tilewidth="16" tileheight="16"><image source="tiles.png"/></tileset>
<layer name="ground" width="4" height="3"><data )" +
               attrs + ">" + data + "</data></layer></map>";
    };
    auto zlib = deflateBytes(raw, 15);
    // Half a stream still starts with a valid zlib header, so the error shows only while
    // unpacking, unlike the "zlib corrupt" case.
    auto truncatedZlib = std::vector<uint8_t>(zlib.begin(), zlib.begin() + zlib.size() / 2);
    // Some cases rest on details. The huge layer has 65536 * 65536 = 2^32 cells, a product that
    // wraps to 0 in 32 bits. "base64 short" decodes well but holds one gid instead of twelve. "tsx
    // not a tileset" names bad.tmx, the very file the loop writes, so the tileset file exists but
    // has a <map> root.
    const std::pair<const char*, std::string> cases[] = {
        {"not xml", "this is not a map"},
        {"truncated xml", mapXml(encodings(kGids)[0]).substr(0, 300)},
        {"no map root", "<plist/>"},
        {"isometric",
         R"(<map orientation="isometric" width="1" height="1" tilewidth="1" tileheight="1"/>)"},
        {"no width", R"(<map tilewidth="16" tileheight="16" height="3"/>)"},
        {"negative size", R"(<map width="-4" height="3" tilewidth="16" tileheight="16"/>)"},
        {"huge layer",
         R"(<map width="65536" height="65536" tilewidth="1" tileheight="1"><layer name="x"><data encoding="csv">1</data></layer></map>)"},
        {"csv too short", withData(R"(encoding="csv")", "1,2,3")},
        {"csv too long", withData(R"(encoding="csv")", csv(kGids) + ",1")},
        {"csv garbage", withData(R"(encoding="csv")", "1,2,x,4,0,3,3,0,2,0,1,1")},
        {"csv empty value", withData(R"(encoding="csv")", "1,,2,4,0,3,3,0,2,0,1,1")},
        {"base64 bad chars", withData(R"(encoding="base64")", "!!!!")},
        {"base64 short", withData(R"(encoding="base64")", base64({1, 0, 0, 0}))},
        {"zlib corrupt",
         withData(R"(encoding="base64" compression="zlib")", base64({1, 2, 3, 4, 5}))},
        {"zlib truncated",
         withData(R"(encoding="base64" compression="zlib")", base64(truncatedZlib))},
        {"unknown compression", withData(R"(encoding="base64" compression="lzma")", base64(raw))},
        {"zstd corrupt", withData(R"(encoding="base64" compression="zstd")", base64(raw))},
        {"zstd truncated", withData(R"(encoding="base64" compression="zstd")",
                                    base64(std::vector<uint8_t>(kZstdTwelveGids.begin(),
                                                                kZstdTwelveGids.end() - 3)))},
        {"xml tile gid garbage", withData("", std::string(11, ' ') + "<tile gid=\"x\"/>")},
        {"unknown render order",
         R"(<map renderorder="down-right" width="1" height="1" tilewidth="1" tileheight="1"/>)"},
        {"bad tint",
         R"(<map width="1" height="1" tilewidth="1" tileheight="1"><layer name="l" tintcolor="#12"><data encoding="csv">0</data></layer></map>)"},
        {"missing tsx",
         R"(<map width="1" height="1" tilewidth="1" tileheight="1"><tileset firstgid="1" source="nowhere.tsx"/></map>)"},
        {"tsx not a tileset",
         R"(<map width="1" height="1" tilewidth="1" tileheight="1"><tileset firstgid="1" source="bad.tmx"/></map>)"},
        {"chunk without size",
         R"(<map infinite="1" width="1" height="1" tilewidth="1" tileheight="1"><layer name="l"><data encoding="csv"><chunk x="0" y="0">1</chunk></data></layer></map>)"},
        {"xml tiles", withData("", "<tile gid=\"1\"/>")},
        {"no image",
         R"(<map width="1" height="1" tilewidth="1" tileheight="1"><tileset firstgid="1"/></map>)"},
        {"bad object",
         R"(<map width="1" height="1" tilewidth="1" tileheight="1"><objectgroup name="g"><object x="abc"/></objectgroup></map>)"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        // Without this, a message from an earlier case would satisfy the check for the file name,
        // which is the same in each case.
        logged.clear();
        write("map/bad.tmx", text);
        EXPECT_EQ(TMXTiledMap::create("map/bad.tmx"), nullptr);
        EXPECT_NE(logged.find("map/bad.tmx"), std::string::npos) << logged;
    }
    logged.clear();
    // Here the file itself is absent, so the failure comes before any parsing; the log must name
    // it all the same.
    EXPECT_EQ(TMXTiledMap::create("map/missing.tmx"), nullptr);
    EXPECT_NE(logged.find("map/missing.tmx"), std::string::npos);
}

/// A map of 16 px tiles over the 2 x 2 tileset picture "tiles.png"; `attrs` go on <map>.
std::string wrap(const std::string& body, const std::string& attrs = R"(width="4" height="3")") {
    // `attrs` replaces the default size as a whole, so a caller that passes its own must include
    // width and height. Gids 1 to 4 belong to the tileset added here; further tilesets in `body`
    // need a higher first gid.
    return R"(<map orientation="orthogonal" tilewidth="16" tileheight="16" )" + attrs + R"(>
 <tileset firstgid="1" name="tiles" tilewidth="16" tileheight="16"><image source="tiles.png"/></tileset>
)" + body + "</map>\n";
}

// The size is always 4 x 3, so `gids` must list twelve values; `attrs` go on <layer>.
std::string csvLayer(const std::string& name, const std::string& gids,
                     const std::string& attrs = "") {
    return "<layer name=\"" + name + "\" width=\"4\" height=\"3\" " + attrs +
           "><data encoding=\"csv\">" + gids + "</data></layer>\n";
}

// The same gids as kGids, as CSV text for csvLayer.
const char* kTwelve = "1,2,0,4,0,3,3,0,2,0,1,1";

TEST_F(TMXTiledMapTest, FlipBitsAreKeptAndMirrorTheTile) {
    // gid 2 mirrored horizontally at (0, 0); gid 3 with all three bits at (1, 0).
    const std::string gids =
        std::to_string(2u | kTMXFlipHorizontal) + "," +
        std::to_string(3u | kTMXFlipHorizontal | kTMXFlipVertical | kTMXFlipDiagonal) +
        ",0,0,0,0,0,0,0,0,0,0";
    // No file is written: the second argument stands in for the map's path, and its folder is
    // where tiles.png is looked up.
    RefPtr<TMXTiledMap> map(TMXTiledMap::createWithXML(wrap(csvLayer("l", gids)), "map/flips.tmx"));
    ASSERT_TRUE(map) << logged;
    TMXLayer* l = map->getLayer("l");
    // The flip bits sit in the high bits of the stored number; the getter strips them off and
    // getTileFlagsAt returns them separately.
    EXPECT_EQ(l->getTileGIDAt(0, 0), 2u);
    EXPECT_EQ(l->getTileFlagsAt(0, 0), kTMXFlipHorizontal);
    EXPECT_EQ(l->getTileGIDAt(1, 0), 3u);
    EXPECT_EQ(l->getTileFlagsAt(1, 0), kTMXFlipHorizontal | kTMXFlipVertical | kTMXFlipDiagonal);
    EXPECT_EQ(l->getTileCount(), 2);
    fixture::RecordingRenderer r;
    map->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    ASSERT_FALSE(r.draws.empty());
    // Gid 2 is the picture's top-right tile (u 0.5..1); mirrored, the quad's
    // left edge shows its right edge.
    const Vertex& bl = r.draws[0].vertices[0];
    EXPECT_FLOAT_EQ(bl.x, 0.f);
    EXPECT_FLOAT_EQ(bl.u, 1.f);
    // Only the horizontal bit is set, so v is what an unflipped top-row tile has.
    EXPECT_FLOAT_EQ(bl.v, 0.5f);
    // The transposed tile comes from a transposed copy of the picture.
    ASSERT_EQ(r.draws.size(), 2u);
    EXPECT_NE(r.draws[1].texture, r.draws[0].texture);
    // Transposing swaps x and y, so (31, 0) in the copy holds what (0, 31) holds in the original.
    EXPECT_EQ(r.draws[1].texture->getPixel(31, 0), r.draws[0].texture->getPixel(0, 31));
}

// Nests groups two deep and checks that a layer ends up with the combined values of its ancestors
// and itself, while the groups leave no nodes behind.
TEST_F(TMXTiledMapTest, GroupsFoldIntoTheirLayers) {
    const std::string body = R"(
<group name="outer" opacity="0.5" offsetx="10" offsety="4" tintcolor="#ff8080ff" parallaxx="0.5">
 <objectgroup name="cell"><object name="dimian" x="0" y="0" width="16" height="16"/></objectgroup>
 <group name="inner" opacity="0.5" offsetx="-3" offsety="2" tintcolor="#80ff0000">
)" + csvLayer("deep", kTwelve, R"(offsetx="1" tintcolor="#ffffff")") +
                             R"(
  <imagelayer name="picture" offsetx="5"><image source="tiles.png"/></imagelayer>
 </group>
 <group name="off" visible="0">)" +
                             csvLayer("hidden", kTwelve) + R"(</group>
</group>
)" + csvLayer("top", kTwelve);
    RefPtr<TMXTiledMap> map(TMXTiledMap::createWithXML(wrap(body), "map/groups.tmx"));
    ASSERT_TRUE(map) << logged;
    // Drawing order as in the file, groups flattened.
    ASSERT_EQ(map->getChildrenCount(), 4u);
    // The four children are "deep", "picture", "hidden" and "top"; the object group is not among
    // them.
    TMXLayer* deep = map->getLayer("deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getGroupPath(), "outer/inner");
    // The opacities of both groups multiply: 0.5 * 0.5 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(deep->getOpacity(), 64);
    // x is 10 - 3 + 1 = 8; y is 4 + 2 = 6 downwards in the file, hence -6.
    EXPECT_EQ(deep->getPosition(), Vec2(8, -6));                 // offsets add up; y up
    // Outer (128, 128, 255, 255) times inner (255, 0, 0, 128); the layer's own #ffffff has no
    // alpha digits, counts as opaque and changes nothing.
    EXPECT_EQ(deep->getTintColor(), (Color4B{128, 0, 0, 128}));  // #AARRGGBB multiplied
    // x comes from the outer group; y is set nowhere and stays at 1.
    EXPECT_EQ(deep->getParallaxFactor(), Vec2(0.5f, 1.f));
    EXPECT_TRUE(deep->isVisible());
    // The layer has no visible attribute of its own; the group "off" around it hides it.
    EXPECT_FALSE(map->getLayer("hidden")->isVisible());
    EXPECT_EQ(map->getLayer("hidden")->getGroupPath(), "outer/off");
    EXPECT_EQ(map->getLayer("top")->getGroupPath(), "");
    TMXImageLayer* picture = map->getImageLayer("picture");
    ASSERT_NE(picture, nullptr);
    // An image layer adds up offsets in the same way: 10 - 3 + 5 = 12, and -(4 + 2).
    EXPECT_EQ(picture->getPosition(), Vec2(12, -6));
    ASSERT_NE(picture->getTexture(), nullptr);
    // Objects of a group's object groups are read like any other.
    ASSERT_NE(map->getObjectGroup("cell"), nullptr);
    EXPECT_EQ(map->getObjectGroup("cell")->getObjects().size(), 1u);
    // The tint (alpha too) and the opacity multiply every vertex colour.
    fixture::RecordingRenderer r;
    deep->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    ASSERT_FALSE(r.draws.empty());
    // Tint alpha 128 times layer opacity 64 over 255 is about 32.
    EXPECT_EQ(r.draws[0].vertices[0].color, (Color4B{128, 0, 0, 32}));  // 128 of opacity 64
    r.draws.clear();
    map->getLayer("top")->visit(r, AffineTransform::identity(), 200, Color3B::WHITE);
    // "top" has no tint or opacity, so only the 200 handed down by the caller shows in the alpha.
    EXPECT_EQ(r.draws[0].vertices[0].color, (Color4B{255, 255, 255, 200}));
}

TEST_F(TMXTiledMapTest, ExternalTilesetsAreReadRelativeToTheirFile) {
    std::filesystem::create_directories(root_ / "map/sets");
    // The picture path climbs out of sets/ again, so it is found only if it is resolved against
    // the .tsx file and not against the map.
    write("map/sets/outline.tsx", R"(<?xml version="1.0"?>
<tileset name="outline" tilewidth="16" tileheight="16" tilecount="4" columns="2">
 <tileoffset x="3" y="-2"/>
 <image source="../tiles.png" width="32" height="32" trans="#000000"/>
 <tile id="1"><animation><frame tileid="2" duration="50"/><frame tileid="3" duration="50"/></animation></tile>
</tileset>)");
    // The first gid is given by the map, not by the tileset file: gids 5 and 6 are local tiles 0
    // and 1.
    write("map/ext.tmx",
          R"(<map orientation="orthogonal" width="4" height="3" tilewidth="16" tileheight="16">
 <tileset firstgid="5" source="sets/outline.tsx"/>
)" + csvLayer("l", "5,6,0,0,0,0,0,0,0,0,0,0") +
              "</map>");
    RefPtr<TMXTiledMap> map(TMXTiledMap::create("map/ext.tmx"));
    ASSERT_TRUE(map) << logged;
    ASSERT_EQ(map->getTilesets().size(), 1u);
    const TMXTilesetInfo& ts = map->getTilesets()[0];
    EXPECT_EQ(ts.firstGid, 5u);
    EXPECT_EQ(ts.name, "outline");
    // The folder and the written path are joined as they are; ".." is not folded away.
    EXPECT_EQ(ts.imageSource, "map/sets/../tiles.png");
    EXPECT_EQ(ts.tsxSource, "map/sets/outline.tsx");
    // The offset keeps the file's sign, y down; it is flipped only when drawing.
    EXPECT_EQ(ts.tileOffset, Vec2(3, -2));
    EXPECT_TRUE(ts.hasTrans);
    // tile() takes the local id, not the gid.
    ASSERT_NE(ts.tile(1), nullptr);
    EXPECT_EQ(ts.tile(1)->animation.size(), 2u);
    // Offset tiles draw in render order: x + 3, y + 2 (y up).
    TMXLayer* l = map->getLayer("l");
    EXPECT_TRUE(l->drawsInRenderOrder());
    fixture::RecordingRenderer r;
    l->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    ASSERT_FALSE(r.draws.empty());
    EXPECT_FLOAT_EQ(r.draws[0].vertices[0].x, 3.f);
    // The top row's bottom edge is at 2 * 16 = 32, and the offset of -2 in the file lifts it to
    // 34.
    EXPECT_FLOAT_EQ(r.draws[0].vertices[0].y, 34.f);
    // The colour key made the picture's black pixel (0, 0) transparent.
    EXPECT_EQ(r.draws[0].texture->getPixel(0, 0).a, 0);
    // Pixel (1, 1) is (8, 8, 0), close to the key colour but not equal to it, so it stays opaque.
    EXPECT_EQ(r.draws[0].texture->getPixel(1, 1).a, 255);
}

// Loads two chunks, one at negative coordinates, and expects a single grid that spans both, with
// objects shifted along with the tiles.
TEST_F(TMXTiledMapTest, InfiniteMapsPutTheirChunksOnOneGrid) {
    const std::string body = R"(
<layer name="a" width="2" height="2"><data encoding="csv">
 <chunk x="-16" y="-16" width="16" height="16">)" +
                             [] {
                                 // The chunk needs 16 * 16 = 256 values: a 4 in its top-left cell
                                 // and 255 zeros.
                                 std::string c = "4";
                                 for (int i = 1; i < 256; ++i) c += ",0";
                                 return c;
                             }() +
                             R"(</chunk>
 <chunk x="0" y="0" width="2" height="1">2,3</chunk>
</data></layer>
<objectgroup name="cell"><object name="dimian" x="0" y="0" width="16" height="8"/></objectgroup>
)";
    RefPtr<TMXTiledMap> map(TMXTiledMap::createWithXML(
        wrap(body, R"(width="2" height="2" infinite="1")"), "map/infinite.tmx"));
    ASSERT_TRUE(map) << logged;
    // The chunks decide the size: 2 - (-16) = 18 columns and 1 - (-16) = 17 rows, not the 2 x 2 in
    // the attributes.
    EXPECT_EQ(map->getMapSize(), Size(18, 17));  // x -16..2, y -16..1
    EXPECT_EQ(map->getMapInfo().chunkOriginX, -16);
    EXPECT_EQ(map->getMapInfo().chunkOriginY, -16);
    TMXLayer* a = map->getLayer("a");
    EXPECT_EQ(a->getTileGIDAt(0, 0), 4u);
    // File cell (0, 0) minus the chunk origin (-16, -16) gives (16, 16).
    EXPECT_EQ(a->getTileGIDAt(16, 16), 2u);
    EXPECT_EQ(a->getTileGIDAt(17, 16), 3u);
    EXPECT_EQ(a->getTileCount(), 3);
    // The editor's (0, 0) is our tile (16, 16): objects move with it. The
    // object's top is at file y 0, i.e. 16 px (one row) above our bottom edge.
    const TMXObject& o = map->getObjectGroup("cell")->getObjects()[0];
    // 16 columns of 16 px lie to the left of the file's origin.
    EXPECT_FLOAT_EQ(o.x, 256.f);
    // The grid is 17 * 16 = 272 px tall and the object's top is 256 px down: 272 - 256 - 8 = 8.
    EXPECT_FLOAT_EQ(o.y, 8.f);
    EXPECT_FLOAT_EQ(o.getFloat("y"), 8.f);
}

// Plays a two-frame animation of 100 ms each by stepping the director, so the map must be in the
// running scene for time to reach it.
TEST_F(TMXTiledMapTest, AnimationsAdvanceWithTheScheduler) {
    const std::string body = R"(<tileset firstgid="10" name="anim" tilewidth="16" tileheight="16">
 <image source="tiles.png" width="32" height="32"/>
 <tile id="0"><animation><frame tileid="1" duration="100"/><frame tileid="3" duration="100"/></animation></tile>
</tileset>
)" + csvLayer("l", "10,0,0,0,0,0,0,0,0,0,0,0");
    Scene* scene = Scene::create();
    TMXTiledMap* map = TMXTiledMap::createWithXML(wrap(body), "map/anim.tmx");
    ASSERT_NE(map, nullptr) << logged;
    // The scene takes the map as its child before the first frame is stepped; the test itself
    // holds only a plain pointer.
    scene->addChild(map);
    Director::getInstance()->runWithScene(scene);
    // Returns -1 when nothing was drawn, a value no texture coordinate here can equal, so a
    // missing tile fails the check instead of crashing it.
    auto shownU = [&] {
        fixture::RecordingRenderer r;
        map->getLayer("l")->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
        return r.draws.empty() ? -1.f : r.draws[0].vertices[0].u;
    };
    Director::getInstance()->stepFrame();
    EXPECT_FLOAT_EQ(shownU(), 0.5f);  // frame 1: local tile 1, top-right
    for (int i = 0; i < 6; ++i) Director::getInstance()->stepFrame();  // 116 ms
    EXPECT_FLOAT_EQ(shownU(), 0.5f);  // tile 3, bottom-right: same u
    fixture::RecordingRenderer r;
    map->getLayer("l")->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    // Both frames are in the picture's right column, so u cannot tell them apart; v can, with 0.5
    // for tile 1 and 1 for tile 3.
    EXPECT_FLOAT_EQ(r.draws[0].vertices[0].v, 1.f);                    // bottom row of the picture
    // One loop lasts 200 ms, so at 216 ms the animation is 16 ms into its second round.
    for (int i = 0; i < 6; ++i) Director::getInstance()->stepFrame();  // 216 ms: again frame 1
    r.draws.clear();
    map->getLayer("l")->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_FLOAT_EQ(r.draws[0].vertices[0].v, 0.5f);
}

// Compares a plain layer with one of factor 0.25, both holding a single tile in column 3, whose
// left edge is at 48 px.
TEST_F(TMXTiledMapTest, ParallaxLayersMoveRelativeToTheCamera) {
    const std::string body = csvLayer("near", "0,0,0,1,0,0,0,0,0,0,0,0") +
                             csvLayer("far", "0,0,0,1,0,0,0,0,0,0,0,0", R"(parallaxx="0.25")");
    RefPtr<TMXTiledMap> map(TMXTiledMap::createWithXML(
        wrap(body, R"(width="4" height="3" parallaxoriginx="40")"), "map/parallax.tmx"));
    ASSERT_TRUE(map) << logged;
    const float top = 720.f - 48.f;  // the map's top at the screen's top
    // Puts the map at `mapX` and returns the screen x of the layer's tile, or a far-off number
    // when nothing is drawn.
    auto leftEdge = [&](const char* layer, float mapX) {
        map->setPosition(mapX, top);
        fixture::RecordingRenderer r;
        map->getLayer(layer)->visit(r, map->getNodeToParentTransform(), 255, Color3B::WHITE);
        return r.draws.empty() ? -1e9f : r.draws[0].vertices[0].x;
    };
    // Camera at the parallax origin (map scrolled 40 px left): where the file puts it.
    EXPECT_FLOAT_EQ(leftEdge("near", -40.f), 8.f);
    // 48 - 40 = 8 for both layers: at the origin the factor has no effect.
    EXPECT_FLOAT_EQ(leftEdge("far", -40.f), 8.f);
    // Camera 20 px back: the near layer moves 20, the far one a quarter of that.
    EXPECT_FLOAT_EQ(leftEdge("near", -20.f), 28.f);
    // 8 + 20 * 0.25 = 13, where the near layer gets 8 + 20 = 28.
    EXPECT_FLOAT_EQ(leftEdge("far", -20.f), 13.f);
}

TEST_F(TMXTiledMapTest, TileObjectsAreDrawnOnlyWhenAsked) {
    std::filesystem::create_directories(root_ / "map/sets");
    // The map and the template both use this tileset file but give it different first gids, 11 and
    // 1, so the template's gid has to be renumbered.
    write("map/sets/set.tsx",
          R"(<tileset name="set" tilewidth="16" tileheight="16" tilecount="4" columns="2">
 <image source="../tiles.png" width="32" height="32"/></tileset>)");
    // The template's gid 2 counts in the template's own numbering (first gid 1).
    write("map/door.tx", R"(<template><tileset firstgid="1" source="sets/set.tsx"/>
 <object name="door" gid="2" width="32" height="16"><properties><property name="locked" value="1"/></properties></object>
</template>)");
    // Three kinds of object: one that takes its gid and size from a template, one with its own gid
    // and a rotation, and a plain shape without a tile.
    write("map/objects.tmx",
          R"(<map orientation="orthogonal" width="4" height="3" tilewidth="16" tileheight="16">
 <tileset firstgid="11" source="sets/set.tsx"/>
 <objectgroup name="things">
  <object id="1" template="door.tx" x="8" y="40"/>
  <object id="2" gid="13" x="0" y="20" width="16" height="16" rotation="-30"/>
  <object id="3" name="marker" x="1" y="2" width="3" height="4"/>
 </objectgroup>
</map>)");
    RefPtr<TMXTiledMap> map(TMXTiledMap::create("map/objects.tmx"));
    ASSERT_TRUE(map) << logged;
    const auto& objects = map->getObjectGroup("things")->getObjects();
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].name, "door");
    // The template's gid 2 is local tile 1; in the map's numbering that is 11 + 1.
    EXPECT_EQ(objects[0].gid, 12u);
    EXPECT_EQ(objects[0].templateFile, "map/door.tx");
    EXPECT_EQ(objects[0].width, 32.f);
    EXPECT_EQ(objects[0].getInt("locked"), 1);
    EXPECT_FLOAT_EQ(objects[0].y, 8.f);  // a tile object's file y is its bottom edge
    // The marker is a shape, so its file y is the top edge: 48 - 2 - 4 = 42. For the door above,
    // 48 - 40 = 8 is already the bottom.
    EXPECT_FLOAT_EQ(objects[2].y, 42.f);
    // Hidden by default: the game draws its own objects.
    fixture::RecordingRenderer r;
    map->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    // The map has no tile layers, so anything drawn here would have to be an object.
    EXPECT_TRUE(r.draws.empty());
    map->setDrawsTileObjects(true);
    map->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    // Top down: the turned tile (file y 20) before the door (file y 40); the marker is not drawn.
    ASSERT_EQ(r.draws.size(), 2u);
    // Turned 30 degrees anticlockwise about its bottom-left corner (0, 28).
    const Vertex& br = r.draws[0].vertices[1];
    // The bottom-right corner was 16 px right of the pivot; turned by 30 degrees (0.5235988 rad)
    // it lands at about (13.86, 36). Clockwise is positive in the file, so -30 turns it upwards.
    EXPECT_NEAR(br.x, 16.f * std::cos(0.5235988f), 1e-3f);
    EXPECT_NEAR(br.y, 28.f + 16.f * std::sin(0.5235988f), 1e-3f);
    // The door: stretched to 32 x 16 with its bottom-left at (8, 8).
    const Vertex& doorBL = r.draws[1].vertices[0];
    const Vertex& doorTR = r.draws[1].vertices[5];
    EXPECT_EQ(Vec2(doorBL.x, doorBL.y), Vec2(8, 8));
    // The size comes from the template, not from the 16 px tile: 8 + 32 and 8 + 16.
    EXPECT_EQ(Vec2(doorTR.x, doorTR.y), Vec2(40, 24));
    EXPECT_FLOAT_EQ(doorBL.u, 0.5f);  // local tile 1: the picture's top-right
}

// Unlike the malformed input above, these features cost only a message: the map still loads.
TEST_F(TMXTiledMapTest, WhatIsNotSupportedIsLoggedWithTheFile) {
    const std::string body =
        R"(<tileset firstgid="20" name="odd" tilewidth="16" tileheight="16" tilerendersize="grid">
 <image source="tiles.png"/></tileset>
)" + csvLayer("l", std::to_string(1u | kTMXRotateHex120) + ",0,0,0,0,0,0,0,0,0,0,0") +
        R"(<objectgroup name="g"><object template="door.tx" x="1" y="2"/></objectgroup>
)";
    RefPtr<TMXTiledMap> map(TMXTiledMap::createWithXML(wrap(body), "map/odd.tmx"));
    ASSERT_TRUE(map) << logged;
    EXPECT_NE(logged.find("map/odd.tmx"), std::string::npos) << logged;
    // Each of the three features must leave its own trace in the log, not just one message for the
    // file.
    for (const char* what : {"tilerendersize", "120-degree", "template"})
        EXPECT_NE(logged.find(what), std::string::npos) << what << " in " << logged;
    // The tile still draws, its unknown bit ignored.
    EXPECT_EQ(map->getLayer("l")->getTileGIDAt(0, 0), 1u);
}

// A tileset whose picture cannot be loaded differs from one without an <image> element, which
// makes the whole map fail: here the map and its data remain.
TEST_F(TMXTiledMapTest, MissingTilesetPictureKeepsTheMapWithoutDrawing) {
    std::string xml = mapXml(encodings(kGids)[0]);
    // The first match is the image source; the tileset's name is plain "tiles". The 9 is the
    // length of "tiles.png".
    xml.replace(xml.find("tiles.png"), 9, "gone.png");
    RefPtr<TMXTiledMap> map(TMXTiledMap::createWithXML(xml, "map/seg.tmx"));
    ASSERT_TRUE(map);
    EXPECT_NE(logged.find("gone.png"), std::string::npos);
    fixture::RecordingRenderer r;
    map->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    // Without a texture the filled cells submit nothing, not even an empty batch.
    EXPECT_TRUE(r.draws.empty());
}

}  // namespace
}  // namespace eng
