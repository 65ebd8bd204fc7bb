// Cells and map segments: cell rectangles, what a segment builds from its
// object groups, and the reset before it scrolls in again.

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "game/actors/BaseEnemy.h"
#include "game/actors/BaseProp.h"
#include "game/actors/Cell.h"
#include "game/actors/MyTiledMap.h"
#include "game/data/GkInfo.h"
#include "tests/game/run/RunFixture.h"

namespace {

TEST(CellTest, RectangleIsCentredOnTheCellPointAndEnemyBlocksAreALeftStrip) {
    struct Case {
        Cell::CellType type;
        eng::Rect expected;
    };
    // Cell at (100, 50) of size 60 x 40 in a segment at (1000, 0).
    const Case cases[] = {
        {Cell::kDiMian, {1070, 30, 60, 40}},     {Cell::kJump1, {1070, 30, 60, 40}},
        {Cell::kEnemyBlock, {1060, 30, 20, 40}}, {Cell::kShengLi, {1070, 30, 60, 40}},
        {Cell::kDestroyed, {1070, 30, 60, 40}},
    };
    for (const Case& c : cases) {
        eng::RefPtr<Cell> cell(Cell::create(100, 50, 60, 40, c.type));
        const eng::Rect r = cell->getRect(eng::Vec2(1000, 0));
        EXPECT_FLOAT_EQ(r.origin.x, c.expected.origin.x) << c.type;
        EXPECT_FLOAT_EQ(r.origin.y, c.expected.origin.y) << c.type;
        EXPECT_FLOAT_EQ(r.size.width, c.expected.size.width) << c.type;
        EXPECT_FLOAT_EQ(r.size.height, c.expected.size.height) << c.type;
        EXPECT_EQ(cell->getYuanType(), c.type);
        EXPECT_EQ(cell->getCurrentPoint(eng::Vec2(1000, 0)), eng::Vec2(1100, 50));
    }
    // No frame runs here to drain the pool that create() autoreleased into.
    eng::AutoreleasePool::instance().drain();
}

TEST(CellTest, NamesGiveTheirTypes) {
    const std::pair<const char*, Cell::CellType> cases[] = {
        {"dimian", Cell::kDiMian},   {"jump1", Cell::kJump1}, {"fei", Cell::kFei},
        {"shengli", Cell::kShengLi}, {"qiao", Cell::kQiao},   {"tiao", Cell::kMarker},
        {"", Cell::kMarker}};
    for (auto& [name, type] : cases) EXPECT_EQ(MyTiledMap::cellTypeForName(name), type) << name;
}

TEST(CellTest, RandomPropIsNeverAStar) {
    for (int r = 0; r < 12; ++r)
        EXPECT_NE(MyTiledMap::propKindForName(MyTiledMap::randomPropName(r)), BaseProp::kStar) << r;
    EXPECT_EQ(MyTiledMap::propKindForName("xingxing"), BaseProp::kStar);
    EXPECT_EQ(MyTiledMap::propKindForName("anything"), BaseProp::kStar);
}

class SegmentTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        addPropFrames();
        // An obstacle armature without bones: enough for the segment to build its enemies.
        writeFile(
            "animation/zhangaiwu/zhangaiwu.ExportJson",
            R"({"format":"lumba-armature","version":1,"frameRate":60,"atlases":[],)"
            R"("armatures":[{"name":"zhangaiwu","size":[100,100],"bones":[],"animations":[]}]})");
        GkInfo::currentDGk = 0;
        GkInfo::currentXGK = 1;
    }
    MyTiledMap* load(const std::string& groups) {
        writeSegment("map/seg.tmx", 2000, groups);
        MyTiledMap* m = MyTiledMap::create("map/seg.tmx");
        if (m) m->retain();
        return m;
    }
};

TEST_F(SegmentTest, CellsInFileOrderThenEnemyBlocks) {
    MyTiledMap* m = load(
        "<objectgroup name=\"cell\">"
        "<object name=\"dimian\" x=\"0\" y=\"680\" width=\"2000\" height=\"40\"/>"
        "<object name=\"shengli\" x=\"900\" y=\"0\" width=\"20\" height=\"720\"/>"
        "<object name=\"shengli\" x=\"1500\" y=\"0\" width=\"20\" height=\"720\"/>"
        "</objectgroup>"
        "<objectgroup name=\"prop\">"
        "<object name=\"shitou\" x=\"300\" y=\"600\"/><object name=\"dici\" x=\"400\" y=\"600\"/>"
        "<object name=\"mogu\" x=\"500\" y=\"600\"/><object name=\"what\" x=\"600\" y=\"600\"/>"
        // File y grows downwards from the top of the 720 px map: 361 is 359 up, 360 is 360.
        "<object name=\"brid\" x=\"700\" y=\"361\"/><object name=\"brid\" x=\"800\" y=\"360\"/>"
        "</objectgroup>");
    ASSERT_NE(m, nullptr);
    // Three loaded cells, then one block each for the stone, the mushroom and the unknown name.
    ASSERT_EQ(m->cells.size(), 6u);
    EXPECT_EQ(m->cells[0]->getType(), Cell::kDiMian);
    EXPECT_EQ(m->cells[1]->getType(), Cell::kShengLi);
    for (size_t i = 3; i < 6; ++i) EXPECT_EQ(m->cells[i]->getType(), Cell::kEnemyBlock);
    // The last finish line loaded is the one remembered.
    EXPECT_EQ(MyTiledMap::winCell, m->cells[2].get());
    // The low bird is left out entirely; the one at 360 stays.
    ASSERT_EQ(m->enemies.size(), 5u);
    const int kinds[] = {7, 1, 6, 7, 2};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m->enemies[i]->getType(), kinds[i]);
    EXPECT_EQ(m->enemies[0]->getcell(), m->cells[3].get());
    EXPECT_EQ(m->enemies[1]->getcell(), nullptr);
    // A block cell has the enemy's size.
    EXPECT_EQ(m->cells[3]->getSize(), m->enemies[0]->getSize());
    m->release();
}

TEST_F(SegmentTest, PropsByNameAtTheirPlaceAndResetBeforeScrollingIn) {
    MyTiledMap* m = load(
        "<objectgroup name=\"cell\"><object name=\"dimian\" x=\"0\" y=\"0\" width=\"2000\" "
        "height=\"40\"/>"
        "<object name=\"jump1\" x=\"500\" y=\"40\" width=\"100\" height=\"100\"/></objectgroup>"
        "<objectgroup name=\"dj\">"
        "<object name=\"xingxing\" x=\"100\" y=\"200\"/><object name=\"bocai\" x=\"150\" "
        "y=\"200\"/>"
        "<object name=\"xiangjiao\" x=\"200\" y=\"200\"/><object name=\"sj\" x=\"250\" y=\"200\"/>"
        "</objectgroup>");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->props.size(), 4u);
    EXPECT_EQ(m->props[0]->getType(), BaseProp::kStar);
    EXPECT_EQ(m->props[1]->getType(), BaseProp::kSpinach);
    EXPECT_EQ(m->props[2]->getType(), BaseProp::kBanana);
    EXPECT_NE(m->props[3]->getType(), BaseProp::kStar);
    // File y 200 from the top of the 720 px map is 520 up.
    EXPECT_EQ(m->props[1]->getStatrPoint(), eng::Vec2(150, 520));
    EXPECT_EQ(m->props[1]->getPosition(), eng::Vec2(150, 520));

    // A lap uses things up ...
    m->props[2]->collderHou(false);
    m->props[2]->setPosition(10, 10);
    m->cells[1]->setType(Cell::kDestroyed);
    // ... and the reset brings them back.
    m->resumeProps();
    EXPECT_FALSE(m->props[2]->getCollider());
    EXPECT_TRUE(m->props[2]->isVisible());
    EXPECT_EQ(m->props[2]->getPosition(), eng::Vec2(200, 520));
    EXPECT_EQ(m->cells[1]->getType(), Cell::kJump1);
    m->release();
}

TEST_F(SegmentTest, HintCellsByNameInFileOrderAndNotResetBeforeScrollingIn) {
    MyTiledMap* m = load(
        "<objectgroup name=\"cell\"><object name=\"dimian\" x=\"0\" y=\"0\" width=\"2000\" "
        "height=\"40\"/></objectgroup>"
        "<objectgroup name=\"xs\">"
        "<object name=\"jump\" x=\"100\" y=\"0\" width=\"40\" height=\"720\"/>"
        "<object name=\"jump2\" x=\"200\" y=\"0\" width=\"40\" height=\"300\"/>"
        "<object name=\"fei\" x=\"300\" y=\"0\" width=\"40\" height=\"720\"/>"
        "<object name=\"fei1\" x=\"400\" y=\"0\" width=\"40\" height=\"720\"/>"
        "<object name=\"dj\" x=\"500\" y=\"0\" width=\"40\" height=\"720\"/>"
        "<object name=\"jn\" x=\"600\" y=\"0\" width=\"40\" height=\"720\"/>"
        "<object name=\"other\" x=\"700\" y=\"0\" width=\"40\" height=\"720\"/>"
        "</objectgroup>");
    ASSERT_NE(m, nullptr);
    const XSCell::XSCellType want[] = {XSCell::kJump, XSCell::kJump2, XSCell::kFei, XSCell::kFei1,
                                       XSCell::kDj,   XSCell::kJn,    XSCell::kNone};
    ASSERT_EQ(m->xsCells.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(m->xsCells[i]->getType(), want[i]) << i;
        EXPECT_EQ(m->xsCells[i]->getYuanType(), want[i]) << i;
        EXPECT_FALSE(m->xsCells[i]->getCollider()) << i;
    }
    // The "jump2" object: 300 high, its top 0 px from the top of the 720 px map.
    const XSCell* jump2 = m->xsCells[1].get();
    EXPECT_EQ(jump2->getXSCellPoint(), eng::Vec2(200, 420));
    const eng::Rect r = jump2->getRect(eng::Vec2(1000, 0));
    EXPECT_FLOAT_EQ(r.origin.x, 1180);
    EXPECT_FLOAT_EQ(r.origin.y, 270);
    EXPECT_FLOAT_EQ(r.size.width, 40);
    EXPECT_FLOAT_EQ(r.size.height, 300);
    // No hint cell is made ready again when the segment scrolls in: each fires once.
    m->xsCells[0]->setCollider(true);
    m->resumeProps();
    EXPECT_TRUE(m->xsCells[0]->getCollider());
    // A segment without the group has no hint cells.
    MyTiledMap* plain = load("<objectgroup name=\"cell\"/>");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->xsCells.empty());
    plain->release();
    m->release();
}

TEST_F(SegmentTest, BridgeLayerStartsHiddenAndPortalGoesInEndlessMode) {
    std::string zeros = "0";
    for (int i = 1; i < 50 * 18; ++i) zeros += ",0";
    const std::string layers =
        "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"40\" tileheight=\"40\">"
        "<image source=\"t.png\" width=\"40\" height=\"40\"/></tileset>"
        "<layer name=\"qiao\" width=\"50\" height=\"18\"><data encoding=\"csv\">" +
        zeros +
        "</data></layer>"
        "<layer name=\"cs\" width=\"50\" height=\"18\"><data encoding=\"csv\">" +
        zeros +
        "</data></layer>"
        "<objectgroup name=\"cell\"/>";
    writePicture("map/t.png", 40, 40);
    GkInfo::currentDGk = -1;
    MyTiledMap* m = load(layers);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->hasBridge());
    EXPECT_FALSE(m->getFQiao());
    m->setFQiao(true);
    EXPECT_TRUE(m->getFQiao());
    EXPECT_EQ(m->getLayer("cs"), nullptr);
    m->release();
}

}  // namespace
