#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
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

std::string base64(const std::vector<uint8_t>& bytes) {
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int k = 3; k >= 0; --k) out += kAlphabet[(v >> (6 * k)) & 63];
    }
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
    std::vector<uint8_t> out(deflateBound(&s, in.size()) + 32);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string csv(const std::vector<uint32_t>& gids) {
    std::string s = "\n";
    for (size_t i = 0; i < gids.size(); ++i) {
        s += std::to_string(gids[i]);
        if (i + 1 < gids.size()) s += (i % 4 == 3) ? ",\n" : ",";
    }
    return s + "\n";
}

struct Encoding {
    const char* name;
    std::string attributes;
    std::string data;
};

std::vector<Encoding> encodings(const std::vector<uint32_t>& gids) {
    const auto raw = littleEndian(gids);
    return {
        {"csv", R"(encoding="csv")", csv(gids)},
        {"base64", R"(encoding="base64")", base64(raw)},
        {"zlib", R"(encoding="base64" compression="zlib")", base64(deflateBytes(raw, 15))},
        {"gzip", R"(encoding="base64" compression="gzip")", base64(deflateBytes(raw, 31))},
    };
}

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

class TMXTiledMapTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        fixture::ResourceTest::SetUp();
        std::filesystem::create_directories(root_ / "map");
        ASSERT_TRUE(fixture::writePng(path("map/tiles.png"), 32, 32, [](int x, int y) {
            return Color4B{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 8), 0, 255};
        }));
        setLogSink([this](const std::string& line) { logged += line + "\n"; });
    }
    void TearDown() override {
        setLogSink(nullptr);
        AutoreleasePool::instance().drain();  // what a frame would release
        fixture::ResourceTest::TearDown();
    }
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(path(rel), std::ios::binary) << text;
    }
    std::string logged;
};

TEST_F(TMXTiledMapTest, EveryEncodingGivesTheSameMap) {
    for (const Encoding& e : encodings(kGids)) {
        SCOPED_TRACE(e.name);
        write("map/seg.tmx", mapXml(e));
        RefPtr<TMXTiledMap> map(TMXTiledMap::create("map/seg.tmx"));
        ASSERT_TRUE(map) << logged;
        EXPECT_EQ(map->getMapSize(), Size(4, 3));
        EXPECT_EQ(map->getTileSize(), Size(16, 16));
        EXPECT_EQ(map->getContentSize(), Size(64, 48));
        EXPECT_EQ(map->getProperties().getInt("theme"), 1001);
        ASSERT_EQ(map->getTilesets().size(), 1u);
        EXPECT_EQ(map->getTilesets()[0].imageSource, "map/tiles.png");
        TMXLayer* ground = map->getLayer("ground");
        ASSERT_NE(ground, nullptr);
        EXPECT_TRUE(ground->isVisible());
        EXPECT_FALSE(map->getLayer("cs")->isVisible());
        EXPECT_EQ(ground->getContentSize(), Size(64, 48));
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                EXPECT_EQ(ground->getTileGIDAt(col, row),
                          kGids[static_cast<size_t>(row * 4 + col)]);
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
    EXPECT_FLOAT_EQ(ground.getFloat("y"), 24.f);
    EXPECT_EQ(ground.getString("name"), "dimian");
    const TMXObject* finish = cell->getObject("shengli");
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->type, "finish");
    EXPECT_FLOAT_EQ(finish->y, 0.f);
    EXPECT_FLOAT_EQ(finish->getFloat("speed"), 2.5f);
    EXPECT_EQ(finish->getInt("count"), 7);
    EXPECT_EQ(finish->getInt("missing", -3), -3);
    EXPECT_EQ(finish->getInt("speed"), 2);
    ASSERT_NE(map->getObjectGroup("dj"), nullptr);
    EXPECT_TRUE(map->getObjectGroup("dj")->getObjects().empty());
    EXPECT_EQ(map->getObjectGroup("xs"), nullptr);
}

TEST_F(TMXTiledMapTest, RemovedLayerIsGoneFromLookupAndDrawing) {
    write("map/seg.tmx", mapXml(encodings(kGids)[2]));
    RefPtr<TMXTiledMap> map(TMXTiledMap::create("map/seg.tmx"));
    ASSERT_TRUE(map);
    map->getLayer("cs")->setVisible(true);
    fixture::RecordingRenderer r;
    map->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(r.draws.size(), 2u);  // one batch per layer
    EXPECT_TRUE(map->removeLayer("cs"));
    EXPECT_FALSE(map->removeLayer("cs"));
    EXPECT_EQ(map->getLayer("cs"), nullptr);
    EXPECT_EQ(map->getChildrenCount(), 1u);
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
    ground->visit(r, t, 255, Color3B::WHITE);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].vertices.size(), 8u * 6u);
    EXPECT_EQ(ground->getLastDrawnTileCount(), 8);
    // The first tile in column order is (0, top row), gid 1: picture (0,0)-(16,16),
    // screen x 100..116, y 200+32..200+48.
    const Vertex& bl = r.draws[0].vertices[0];
    EXPECT_FLOAT_EQ(bl.x, 100.f);
    EXPECT_FLOAT_EQ(bl.y, 232.f);
    EXPECT_FLOAT_EQ(bl.u, 0.f);
    EXPECT_FLOAT_EQ(bl.v, 0.5f);
    const Vertex& tr = r.draws[0].vertices[5];
    EXPECT_FLOAT_EQ(tr.x, 116.f);
    EXPECT_FLOAT_EQ(tr.y, 248.f);
    EXPECT_FLOAT_EQ(tr.u, 0.5f);
    EXPECT_FLOAT_EQ(tr.v, 0.f);
    // Scrolled far off screen: nothing is submitted.
    r.draws.clear();
    map->setPosition(-5000, 0);
    ground->visit(r, map->getNodeToParentTransform(), 255, Color3B::WHITE);
    EXPECT_TRUE(r.draws.empty());
    EXPECT_EQ(ground->getLastDrawnTileCount(), 0);
}

TEST_F(TMXTiledMapTest, SpacingAndMarginPickTheRightPictureRect) {
    TMXTilesetInfo t;
    t.firstGid = 5;
    t.tileSize = {16, 16};
    t.spacing = 2;
    t.margin = 1;
    const Size picture(1 + 16 + 2 + 16 + 2 + 16 + 1, 40);  // 3 columns
    EXPECT_EQ(t.columns(picture), 3);
    EXPECT_EQ(t.rectForGid(5, picture), Rect(1, 1, 16, 16));
    EXPECT_EQ(t.rectForGid(7, picture), Rect(37, 1, 16, 16));
    EXPECT_EQ(t.rectForGid(8, picture), Rect(1, 19, 16, 16));
}

TEST_F(TMXTiledMapTest, BadInputIsLoggedAndGivesNull) {
    const auto raw = littleEndian(kGids);
    auto withData = [](const std::string& attrs, const std::string& data) {
        return R"(<map orientation="orthogonal" width="4" height="3" tilewidth="16" tileheight="16">
<tileset firstgid="1" tilewidth="16" tileheight="16"><image source="tiles.png"/></tileset>
<layer name="ground" width="4" height="3"><data )" +
               attrs + ">" + data + "</data></layer></map>";
    };
    auto zlib = deflateBytes(raw, 15);
    auto truncatedZlib = std::vector<uint8_t>(zlib.begin(), zlib.begin() + zlib.size() / 2);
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
        {"xml tiles", withData("", "<tile gid=\"1\"/>")},
        {"no image",
         R"(<map width="1" height="1" tilewidth="1" tileheight="1"><tileset firstgid="1"/></map>)"},
        {"bad object",
         R"(<map width="1" height="1" tilewidth="1" tileheight="1"><objectgroup name="g"><object x="abc"/></objectgroup></map>)"},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        logged.clear();
        write("map/bad.tmx", text);
        EXPECT_EQ(TMXTiledMap::create("map/bad.tmx"), nullptr);
        EXPECT_NE(logged.find("map/bad.tmx"), std::string::npos) << logged;
    }
    logged.clear();
    EXPECT_EQ(TMXTiledMap::create("map/missing.tmx"), nullptr);
    EXPECT_NE(logged.find("map/missing.tmx"), std::string::npos);
}

TEST_F(TMXTiledMapTest, MissingTilesetPictureKeepsTheMapWithoutDrawing) {
    std::string xml = mapXml(encodings(kGids)[0]);
    xml.replace(xml.find("tiles.png"), 9, "gone.png");
    RefPtr<TMXTiledMap> map(TMXTiledMap::createWithXML(xml, "map/seg.tmx"));
    ASSERT_TRUE(map);
    EXPECT_NE(logged.find("gone.png"), std::string::npos);
    fixture::RecordingRenderer r;
    map->visit(r, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_TRUE(r.draws.empty());
}

}  // namespace
}  // namespace eng
