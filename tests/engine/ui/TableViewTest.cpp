// Table view: only visible cells are live, scrolling recycles them through
// dequeueCell, indices are right at both ends, fill order, touches.

#include <vector>

#include "engine/ui/TableView.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

class Source : public TableViewDataSource, public TableViewDelegate {
public:
    int count = 20;
    Size cell{100, 50};
    int made = 0;    // cells built new
    int reused = 0;  // cells taken from dequeueCell
    std::vector<int> touched;

    Size cellSizeForTable(TableView*) override { return cell; }
    TableViewCell* tableCellAtIndex(TableView* table, int) override {
        TableViewCell* c = table->dequeueCell();
        if (c) {
            ++reused;
            return c;
        }
        ++made;
        return TableViewCell::create();
    }
    int numberOfCellsInTableView(TableView*) override { return count; }
    void tableCellTouched(TableView*, TableViewCell* c) override { touched.push_back(c->getIdx()); }
};

class TableViewTest : public UiFixture {
protected:
    TableView* make(TableView::Direction d, Size view) {
        TableView* t = TableView::create(&source, view);
        t->setDirection(d);
        t->setDelegate(&source);
        t->setPosition({100, 100});
        scene->addChild(t);  // loads it
        return t;
    }
    static std::vector<int> range(int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i) v.push_back(i);
        return v;
    }
    Source source;
};

TEST_F(TableViewTest, HorizontalKeepsOnlyVisibleCellsAndReusesThem) {
    // 350 wide view, 100 wide cells: cells 0..3 overlap it at the start.
    TableView* t = make(TableView::Direction::Horizontal, {350, 50});
    EXPECT_EQ(t->getVisibleIndices(), range(0, 3));
    EXPECT_EQ(source.made, 4);
    EXPECT_EQ(t->getContainerSize(), Size(2000, 50));
    EXPECT_EQ(t->cellAtIndex(2)->getPosition(), Vec2(200, 0));

    t->setContentOffset({-250, 0});  // shows 250..600: cells 2..5
    EXPECT_EQ(t->getVisibleIndices(), range(2, 5));
    EXPECT_EQ(source.made, 4);  // 0 and 1 were recycled into 4 and 5
    EXPECT_EQ(source.reused, 2);
    EXPECT_EQ(t->cellAtIndex(5)->getIdx(), 5);
    EXPECT_EQ(t->cellAtIndex(5)->getPosition(), Vec2(500, 0));
    EXPECT_EQ(t->cellAtIndex(0), nullptr);

    t->setContentOffset(t->minContainerOffset());  // the far end: 1650..2000
    EXPECT_EQ(t->minContainerOffset(), Vec2(-1650, 0));
    EXPECT_EQ(t->getVisibleIndices(), range(16, 19));
    EXPECT_EQ(source.made, 4);
    EXPECT_EQ(t->getContainer()->getChildrenCount(), 4u);

    t->setContentOffset({0, 0});
    EXPECT_EQ(t->getVisibleIndices(), range(0, 3));
    EXPECT_EQ(source.made, 4);
}

TEST_F(TableViewTest, VerticalTopDownStartsWithCellZeroAtTheTop) {
    TableView* t = make(TableView::Direction::Vertical, {100, 120});
    // 20 cells x 50 = 1000 high; the top 120 show cells 0..2, cell 0 uppermost.
    EXPECT_EQ(t->getVisibleIndices(), range(0, 2));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -880));
    EXPECT_EQ(t->cellAtIndex(0)->getPosition(), Vec2(0, 950));
    EXPECT_GT(t->cellAtIndex(0)->getPositionY(), t->cellAtIndex(1)->getPositionY());
    t->setContentOffset({0, 0});  // the bottom: the last cells
    EXPECT_EQ(t->getVisibleIndices(), range(17, 19));
    EXPECT_EQ(t->cellAtIndex(19)->getPosition(), Vec2(0, 0));
    EXPECT_EQ(source.made, 3);
}

TEST_F(TableViewTest, VerticalBottomUpAndShortContent) {
    TableView* t = TableView::create(&source, {100, 120});
    t->setVerticalFillOrder(TableView::VerticalFillOrder::BottomUp);
    scene->addChild(t);  // never loaded: entering the stage loads it
    EXPECT_EQ(t->getVisibleIndices(), range(0, 2));
    EXPECT_EQ(t->cellAtIndex(0)->getPosition(), Vec2(0, 0));

    // Two cells in a taller view, top-down: pinned to the top whatever the offset asked.
    source.count = 2;
    TableView* shortTable = make(TableView::Direction::Vertical, {100, 300});
    EXPECT_EQ(shortTable->getVisibleIndices(), range(0, 1));
    shortTable->setContentOffset({0, -500});
    EXPECT_EQ(shortTable->getVisibleIndices(), range(0, 1));
    EXPECT_FLOAT_EQ(
        shortTable->getContentOffset().y + shortTable->cellAtIndex(0)->getPositionY() + 50,
        300);  // cell 0's top edge at the view's top edge
}

TEST_F(TableViewTest, ReloadRecyclesEverythingAndHandlesEmptyAndShrunkData) {
    TableView* t = make(TableView::Direction::Horizontal, {350, 50});
    t->setContentOffset({-5000, 0});  // clamped to the far end
    EXPECT_EQ(t->getContentOffset(), Vec2(-1650, 0));
    source.count = 3;  // shrunk: the offset is clamped back
    t->reloadData();
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(t->getVisibleIndices(), range(0, 2));
    EXPECT_EQ(source.made, 4);  // everything came from the free list
    source.count = 0;
    t->reloadData();
    EXPECT_TRUE(t->getVisibleIndices().empty());
    EXPECT_EQ(t->getFreeCellCount(), 4u);
}

TEST_F(TableViewTest, TapTouchesACellDragScrollsInsteadAndTouchCanBeTurnedOff) {
    TableView* t = make(TableView::Direction::Horizontal, {350, 50});
    tap({100 + 150, 120});  // cell 1
    EXPECT_EQ(source.touched, std::vector<int>{1});

    down({100 + 300, 120});
    move({100 + 280, 120});
    move({100 + 100, 120});  // dragged 200 to the left
    up({100 + 100, 120});
    EXPECT_EQ(t->getContentOffset(), Vec2(-200, 0));
    EXPECT_EQ(source.touched, std::vector<int>{1});  // a drag touches no cell

    // Dragging past the start snaps back on release.
    down({150, 120});
    move({170, 120});
    move({600, 120});
    EXPECT_GT(t->getContentOffset().x, 0.f);
    up({600, 120});
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));

    t->setTouchEnabled(false);
    tap({100 + 150, 120});
    EXPECT_EQ(source.touched, std::vector<int>{1});
    tap({700, 500});  // outside the view
    EXPECT_EQ(source.touched, std::vector<int>{1});
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

class ClipRecorder final : public Renderer {
public:
    void drawTriangles(const Texture2D*, const Vertex*, int, const uint16_t*, int,
                       BlendMode) override {
        ++drawsInsideClip[depth];
    }
    void pushClip(const Rect& r) override {
        clips.push_back(r);
        ++depth;
    }
    void popClip() override { --depth; }
    void flush() override {}
    std::vector<Rect> clips;
    int depth = 0;
    int drawsInsideClip[4] = {};
};

class PictureSource : public Source {
public:
    TableViewCell* tableCellAtIndex(TableView* table, int idx) override {
        TableViewCell* c = Source::tableCellAtIndex(table, idx);
        if (c->getChildrenCount() == 0) c->addChild(testPicture(10, 10));
        return c;
    }
};

TEST_F(UiFixture, TableViewClipsItsCellsToTheViewOnScreen) {
    PictureSource src;
    TableView* t = TableView::create(&src, {350, 50});
    t->setDirection(TableView::Direction::Horizontal);
    t->setPosition({100, 100});
    t->setScale(2.f);
    scene->addChild(t);
    t->reloadData();
    ClipRecorder r;
    Director::getInstance()->drawFrame(r);
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0], Rect(100, 100, 700, 100));
    EXPECT_EQ(r.depth, 0);
    EXPECT_EQ(r.drawsInsideClip[1], 4);  // the four live cells, all inside the clip
    EXPECT_EQ(r.drawsInsideClip[0], 0);
}

}  // namespace
}  // namespace eng::test
