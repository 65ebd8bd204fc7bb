#pragma once
// TableView: a scrolling list of cells that keeps only the visible cells alive.
//
// Geometry: the view is `viewSize` points from the table's origin (anchor
// (0, 0)); drawing is clipped to that rectangle. Cells live in a container
// node whose position is the content offset: (0, 0) shows the content's
// bottom-left corner at the view's bottom-left corner. Horizontal tables lay
// cell 0 at the left; vertical tables lay cell 0 at the top (TopDown, the
// default) or at the bottom (BottomUp). Each cell's origin is its
// bottom-left corner; its size comes from the data source.
//
// Cells: after every offset change the cells that left the view are recycled
// (removed from the container and kept in a free list) and the cells that came
// into view are asked of the data source, which should take one from
// dequeueCell() before making a new one. A cell counts as visible when it
// overlaps the view by more than zero points.
//
// Offset: kept between minContainerOffset() and maxContainerOffset() (0);
// a vertical top-down table whose content is shorter than the view shows its
// first cell at the top. With bounce on, a drag may pull past the ends and
// the table snaps back when the finger lifts.
//
// Loading: reloadData asks the data source; a table that enters the stage
// without ever having been loaded loads itself then.
//
// Touches (when touch is enabled and the table is visible): a began inside
// the view is claimed (swallowed); moving more than kDragThreshold points
// turns it into a drag that scrolls along the direction; a release without a
// drag over a cell tells the delegate `tableCellTouched`.

#include <map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace eng {

class EventListener;
class EventListenerTouchOneByOne;
class TableView;
class Touch;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    bool init() override;

    /// The index this cell shows (-1 when free).
    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }
    /// Back to free (index -1).
    virtual void reset() { idx_ = -1; }

    TableViewCell() = default;

private:
    int idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// Size of the cell at `idx`; the default is cellSizeForTable.
    virtual Size tableCellSizeForIndex(TableView* table, int idx) {
        (void)idx;
        return cellSizeForTable(table);
    }
    /// One size for every cell.
    virtual Size cellSizeForTable(TableView* table) {
        (void)table;
        return {};
    }
    /// The cell for `idx` (take table->dequeueCell() when not null); null leaves a gap.
    virtual TableViewCell* tableCellAtIndex(TableView* table, int idx) = 0;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) = 0;
    virtual void tableCellHighlight(TableView*, TableViewCell*) {}
    virtual void tableCellUnhighlight(TableView*, TableViewCell*) {}
    /// The cell is about to go to the free list.
    virtual void tableCellWillRecycle(TableView*, TableViewCell*) {}
    /// The content offset changed.
    virtual void scrollViewDidScroll(TableView*) {}
};

class TableView : public Node {
public:
    enum class Direction { Horizontal, Vertical };
    enum class VerticalFillOrder { TopDown, BottomUp };
    static constexpr float kDragThreshold = 7.f;

    /// The data source is not owned (it normally owns the table); null gives null.
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { dataSource_ = source; }
    TableViewDataSource* getDataSource() const { return dataSource_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* getDelegate() const { return delegate_; }

    void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }

    /// Asks the data source again for the count, sizes and visible cells.
    void reloadData();
    /// A free cell to reuse, or null.
    TableViewCell* dequeueCell();
    /// The live cell at `idx`, or null when it is not visible.
    TableViewCell* cellAtIndex(int idx) const;
    /// Asks the data source again for the cell at `idx` when it is visible.
    void updateCellAtIndex(int idx);
    /// Live cells' indices in increasing order.
    std::vector<int> getVisibleIndices() const;
    size_t getFreeCellCount() const { return freeCells_.size(); }
    /// Cells the data source gave at the last load.
    int getNumberOfCells() const { return count_; }
    /// Size of cell `idx` as laid out (empty for an index out of range).
    Size getCellSize(int idx) const;
    /// Scrolls as little as needed for cell `idx` to lie wholly in the view
    /// (as much of it as fits; a cell longer than the view shows its leading edge).
    void scrollToShowIndex(int idx);
    /// The table's touch listener (registered while the table is on the stage).
    EventListener* getTouchListener() const;

    /// Clamped between minContainerOffset() and maxContainerOffset().
    void setContentOffset(const Vec2& offset);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0.f, 0.f}; }
    /// Size of all the cells together.
    Size getContainerSize() const;
    Node* getContainer() const { return container_; }
    /// Bottom-left corner of cell `idx` in the container.
    Vec2 offsetFromIndex(int idx) const;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    bool isDragging() const { return dragging_; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;

    TableView() = default;

private:
    float mainLength() const;  // content length along the direction
    float viewLength() const;
    /// Position along the direction of cell idx's leading edge, as laid out from cell 0.
    float startOf(int idx) const { return starts_[static_cast<size_t>(idx)]; }
    int indexAtDistance(float d) const;
    void layoutCells();
    void refreshVisibleCells();
    /// Moves the container (unclamped: a bouncing drag may pass the ends).
    void applyOffset(const Vec2& offset);
    void recycle(int idx);
    Vec2 clampOffset(const Vec2& o) const;
    TableViewCell* cellAtLocation(const Vec2& world) const;

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();

    TableViewDataSource* dataSource_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::Vertical;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
    Size viewSize_;
    Node* container_ = nullptr;  // child
    int count_ = 0;
    std::vector<float> starts_;  // count_ + 1 entries: leading edges along the direction
    std::vector<Size> sizes_;
    std::map<int, RefPtr<TableViewCell>> used_;
    std::vector<RefPtr<TableViewCell>> freeCells_;
    bool loadedOnce_ = false;  // since the last change of direction or fill order
    bool everLoaded_ = false;
    bool touchEnabled_ = true;
    bool bounceable_ = true;
    bool dragging_ = false;
    bool tracking_ = false;
    RefPtr<TableViewCell> touchedCell_;
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
};

}  // namespace eng
