/*
 * Shows the cells of a data source that overlap a scrolling window and reuses those that scroll
 * out. reloadData asks for the count and sizes and turns them into running sums in starts_, from
 * which positions, lengths and index searches follow. Scrolling goes through applyOffset, which
 * moves the container and has refreshVisibleCells recycle and fetch cells. Cells pass between
 * used_, keyed by index, and freeCells_, from which the data source can draw through dequeueCell.
 * A touch begins as a possible tap and becomes a drag past a threshold, with tracking_ and
 * dragging_ holding that state.
 */
#include "engine/ui/TableView.h"

#include <algorithm>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"

namespace eng {

// --- TableViewCell -----------------------------------------------------------------

TableViewCell* TableViewCell::create() {
    return createWith<TableViewCell>();
}

bool TableViewCell::init() {
    if (!Node::init()) return false;
    idx_ = -1;
    return true;
}

// --- TableView: set-up --------------------------------------------------------------

TableView* TableView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* t = new TableView();
    if (!t->initWithViewSize(dataSource, viewSize)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

bool TableView::initWithViewSize(TableViewDataSource* dataSource, const Size& viewSize) {
    if (!dataSource) {
        logWarning("TableView: no data source");
        return false;
    }
    if (!Node::init()) return false;
    dataSource_ = dataSource;
    viewSize_ = viewSize;
    setContentSize(viewSize);
    container_ = Node::create();
    addChild(container_);
    // The single 0 lets mainLength read the last entry before anything has been loaded.
    starts_ = {0.f};
    listener_ = EventListenerTouchOneByOne::create();
    listener_->retain();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    return true;
}

TableView::~TableView() {
    if (listener_) {
        if (listener_->isRegistered())
            Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
        listener_->release();
    }
}

void TableView::onEnter() {
    Node::onEnter();
    if (!everLoaded_) reloadData();  // a table shown before anyone loaded it
    if (!listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener_, this);
}

void TableView::onExit() {
    if (listener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_);
    // Closes a touch still in progress; if tracking_ stayed set, onTouchBegan would refuse touches
    // after the table came back.
    onTouchCancelled();
    Node::onExit();
}

void TableView::setDirection(Direction d) {
    if (d == direction_) return;
    direction_ = d;
    loadedOnce_ = false;  // the next reload starts at the first cell again
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (order == fillOrder_) return;
    fillOrder_ = order;
    loadedOnce_ = false;
    if (count_ > 0) reloadData();
}

void TableView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
    // Setting the same offset again clamps it to the new view size and fetches or recycles cells
    // for the changed window.
    setContentOffset(getContentOffset());
}

void TableView::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (!on) onTouchCancelled();
}

// --- layout -------------------------------------------------------------------------

float TableView::mainLength() const {
    return starts_.back();
}

float TableView::viewLength() const {
    return direction_ == Direction::Horizontal ? viewSize_.width : viewSize_.height;
}

Size TableView::getContainerSize() const {
    float cross = 0.f;
    for (const Size& s : sizes_)
        cross = std::max(cross, direction_ == Direction::Horizontal ? s.height : s.width);
    return direction_ == Direction::Horizontal ? Size(mainLength(), cross)
                                               : Size(cross, mainLength());
}

Vec2 TableView::offsetFromIndex(int idx) const {
    if (idx < 0 || idx >= count_) return {};
    if (direction_ == Direction::Horizontal) return {startOf(idx), 0.f};
    // Top-down cells are placed from the container's upper end, because y grows upwards. Lengths
    // 40, 60 and 50 total 150, so cell 0 sits at 150 - 40 = 110, cell 1 at 50 and cell 2 at 0.
    if (fillOrder_ == VerticalFillOrder::TopDown) return {0.f, mainLength() - startOf(idx + 1)};
    return {0.f, startOf(idx)};
}

void TableView::reloadData() {
    // Does not go through recycle, which erases from used_ and would invalidate the iterator of
    // this loop; the map is cleared afterwards.
    for (auto& [idx, cell] : used_) {
        if (delegate_) delegate_->tableCellWillRecycle(this, cell.get());
        cell->reset();
        container_->removeChild(cell.get(), true);
        freeCells_.push_back(cell);
    }
    used_.clear();
    count_ = std::max(0, dataSource_ ? dataSource_->numberOfCellsInTableView(this) : 0);
    sizes_.assign(static_cast<size_t>(count_), Size());
    // One entry more than there are cells, so that startOf(idx + 1) is also valid for the last
    // cell and the final entry is the total length.
    starts_.assign(static_cast<size_t>(count_) + 1, 0.f);
    for (int i = 0; i < count_; ++i) {
        Size s = dataSource_->tableCellSizeForIndex(this, i);
        s.width = std::max(0.f, s.width);
        s.height = std::max(0.f, s.height);
        sizes_[static_cast<size_t>(i)] = s;
        // Lengths 40, 60 and 50 give starts_ = 0, 40, 100, 150. Negative sizes were raised to 0
        // above, which keeps the sums in ascending order for the binary search in indexAtDistance.
        starts_[static_cast<size_t>(i) + 1] =
            starts_[static_cast<size_t>(i)] +
            (direction_ == Direction::Horizontal ? s.width : s.height);
    }
    container_->setContentSize(getContainerSize());
    // The first load (and the first after a change of direction) shows cell 0.
    Vec2 offset = getContentOffset();
    if (!loadedOnce_) {
        const bool topDown =
            direction_ == Direction::Vertical && fillOrder_ == VerticalFillOrder::TopDown;
        // A top-down table starts at its lowest offset: with a view of 100 and content of 300, y =
        // -200 brings the content's upper end to the top of the view.
        offset = topDown ? Vec2(0.f, minContainerOffset().y) : Vec2(0.f, 0.f);
    }
    loadedOnce_ = true;
    // Unlike loadedOnce_, this flag is not cleared by a change of direction or fill order, so
    // onEnter does not load again because of one.
    everLoaded_ = true;
    setContentOffset(offset);
}

Vec2 TableView::minContainerOffset() const {
    const float lo = viewLength() - mainLength();
    if (direction_ == Direction::Horizontal) return {std::min(0.f, lo), 0.f};
    // Shorter than the view: top-down tables pin the first cell to the top.
    if (lo > 0.f) return {0.f, fillOrder_ == VerticalFillOrder::TopDown ? lo : 0.f};
    return {0.f, lo};
}

Vec2 TableView::clampOffset(const Vec2& o) const {
    const Vec2 lo = minContainerOffset();
    if (direction_ == Direction::Horizontal) return {std::clamp(o.x, lo.x, 0.f), 0.f};
    // Must come before the clamp below, since std::clamp needs its lower bound not to exceed the
    // upper one, and here the lower bound is above 0.
    if (lo.y > 0.f) return {0.f, lo.y};  // shorter than the view, pinned to the top
    return {0.f, std::clamp(o.y, lo.y, 0.f)};
}

Vec2 TableView::getContentOffset() const {
    return container_->getPosition();
}

void TableView::setContentOffset(const Vec2& offset) {
    applyOffset(clampOffset(offset));
}

// Takes the offset unclamped, which lets a bouncing drag go past an end; setContentOffset is the
// clamped way in.
void TableView::applyOffset(const Vec2& offset) {
    container_->setPosition(offset);
    refreshVisibleCells();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

int TableView::indexAtDistance(float d) const {
    // The first cell whose trailing edge lies beyond d.
    auto it = std::upper_bound(starts_.begin() + 1, starts_.end(), d);
    return static_cast<int>(it - (starts_.begin() + 1));
}

void TableView::recycle(int idx) {
    auto it = used_.find(idx);
    if (it == used_.end()) return;
    // This reference keeps the cell alive between its removal from used_ and the container and its
    // arrival in the pool.
    RefPtr<TableViewCell> cell = it->second;
    used_.erase(it);
    if (delegate_) delegate_->tableCellWillRecycle(this, cell.get());
    // A recycled cell may soon stand for another index, so a pending tap on it is dropped.
    if (touchedCell_.get() == cell.get()) touchedCell_.reset();
    cell->reset();
    container_->removeChild(cell.get(), true);
    freeCells_.push_back(cell);
}

void TableView::refreshVisibleCells() {
    // Visible stretch along the direction, as a distance from cell 0's leading edge.
    const Vec2 o = getContentOffset();
    float lo = 0.f, hi = 0.f;
    if (direction_ == Direction::Horizontal) {
        lo = -o.x;
        hi = -o.x + viewSize_.width;
    } else if (fillOrder_ == VerticalFillOrder::TopDown) {
        // With content of 300, a view of 100 and an offset of -200, lo is 300 - (100 + 200) = 0
        // and hi is 300 - 200 = 100, the stretch at cell 0.
        lo = mainLength() - (viewSize_.height - o.y);
        hi = mainLength() + o.y;
    } else {
        lo = -o.y;
        hi = -o.y + viewSize_.height;
    }
    // These starting values describe an empty range: if nothing can be shown, all used cells are
    // recycled and the placing loop does not run.
    int first = count_, last = -1;
    if (count_ > 0 && hi > lo) {
        first = indexAtDistance(lo);
        last = first;
        while (last + 1 < count_ && startOf(last + 1) < hi) ++last;
        if (first >= count_ || startOf(first) >= hi) last = first - 1;  // nothing overlaps
    }
    // Indices are collected first because recycle erases from used_. Recycling before fetching
    // also puts these cells in the pool in time for the data source to reuse them below.
    std::vector<int> gone;
    for (auto& [idx, cell] : used_)
        if (idx < first || idx > last) gone.push_back(idx);
    for (int idx : gone) recycle(idx);
    for (int idx = first; idx <= last; ++idx) {
        if (used_.count(idx)) continue;
        TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
        // An index without a cell stays out of used_, so the data source is asked for it again on
        // the next refresh.
        if (!cell) continue;
        RefPtr<TableViewCell> keep(cell);
        bool inUse = false;
        for (auto& [other, c] : used_) inUse = inUse || c.get() == cell;
        if (inUse) {
            logWarning("TableView: the data source gave one cell for two indices (%d); ignored",
                       idx);
            continue;
        }
        // The data source may return a cell that is still in the pool; left there, it could be
        // handed out for a second index while on show.
        freeCells_.erase(
            std::remove_if(freeCells_.begin(), freeCells_.end(),
                           [cell](const RefPtr<TableViewCell>& c) { return c.get() == cell; }),
            freeCells_.end());
        cell->setIdx(idx);
        cell->setAnchorPoint({0.f, 0.f});
        cell->setPosition(offsetFromIndex(idx));
        if (cell->getParent() != container_) {
            // No cleanup here, as the cell is only changing parents.
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            container_->addChild(cell);
        }
        used_[idx] = keep;
    }
}

TableViewCell* TableView::dequeueCell() {
    if (freeCells_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = freeCells_.front();
    freeCells_.erase(freeCells_.begin());
    // The caller owns nothing: keep it alive until it is placed (or the frame ends).
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(int idx) const {
    auto it = used_.find(idx);
    return it == used_.end() ? nullptr : it->second.get();
}

void TableView::updateCellAtIndex(int idx) {
    // An index not on show needs no work, since its cell is requested when it scrolls into view.
    if (!used_.count(idx)) return;
    recycle(idx);
    refreshVisibleCells();
}

std::vector<int> TableView::getVisibleIndices() const {
    std::vector<int> out;
    for (auto& [idx, cell] : used_) out.push_back(idx);
    return out;
}

// --- touches ------------------------------------------------------------------------

TableViewCell* TableView::cellAtLocation(const Vec2& world) const {
    // Cell positions are in container space, so converting the point there already accounts for
    // the scroll offset. The area tested is the size reported by the data source, not the cell's
    // own content size.
    const Vec2 p = container_->convertToNodeSpace(world);
    for (auto& [idx, cell] : used_)
        if (Rect(cell->getPosition(), sizes_[static_cast<size_t>(idx)]).containsPoint(p))
            return cell.get();
    return nullptr;
}

bool TableView::onTouchBegan(Touch* touch) {
    // One touch is followed at a time; a second finger is refused until the first has ended or
    // been cancelled.
    if (!touchEnabled_ || tracking_) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect({0, 0}, viewSize_).containsPoint(local)) return false;
    tracking_ = true;
    dragging_ = false;
    touchedCell_.reset(cellAtLocation(touch->getLocation()));
    if (touchedCell_ && delegate_) delegate_->tableCellHighlight(this, touchedCell_.get());
    return true;
}

void TableView::onTouchMoved(Touch* touch) {
    if (!tracking_) return;
    if (!dragging_) {
        const Vec2 d = touch->getLocation() - touch->getStartLocation();
        const float along = direction_ == Direction::Horizontal ? d.x : d.y;
        // The length covers both axes, so movement across the scroll direction also ends a
        // possible tap once it passes the threshold.
        if (std::abs(along) <= kDragThreshold && d.length() <= kDragThreshold) return;
        dragging_ = true;
        if (touchedCell_ && delegate_) delegate_->tableCellUnhighlight(this, touchedCell_.get());
        touchedCell_.reset();
    }
    // Uses the latest step alone, so the content does not jump by the distance covered before the
    // threshold was passed.
    const Vec2 delta = touch->getDelta();
    Vec2 o = getContentOffset();
    if (direction_ == Direction::Horizontal)
        o.x += delta.x;
    else
        o.y += delta.y;
    if (!bounceable_) {
        o = clampOffset(o);
    } else {
        // Past an end the content follows the finger at half speed.
        const Vec2 c = clampOffset(o);
        // The whole excess is halved at each move: from an end at 0, a step of 20 gives 10, and
        // another gives (10 + 20) * 0.5 = 15.
        o = c + (o - c) * 0.5f;
    }
    applyOffset(o);
}

void TableView::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    if (dragging_) {
        dragging_ = false;
        // Clamping the current offset brings content pulled past an end straight back to it.
        setContentOffset(getContentOffset());
        return;
    }
    // The touch state is cleared before the delegate is called, and the local reference keeps the
    // cell alive through the callbacks.
    RefPtr<TableViewCell> cell = touchedCell_;
    touchedCell_.reset();
    if (!cell) return;
    if (delegate_) delegate_->tableCellUnhighlight(this, cell.get());
    // A tap counts when the finger lifts over the cell it began on; the lookup goes through used_,
    // so a cell recycled by the unhighlight callback no longer matches.
    if (delegate_ && cellAtLocation(touch->getLocation()) == cell.get() && cell->getIdx() >= 0) {
        // The handler may drop the last outside reference to the table, for instance by closing
        // the screen it is on.
        RefPtr<TableView> keep(this);
        delegate_->tableCellTouched(this, cell.get());
    }
}

void TableView::onTouchCancelled() {
    // Returning early without a touch lets onExit and setTouchEnabled call this at any time.
    if (!tracking_) return;
    tracking_ = false;
    if (touchedCell_ && delegate_) delegate_->tableCellUnhighlight(this, touchedCell_.get());
    touchedCell_.reset();
    if (dragging_) {
        dragging_ = false;
        setContentOffset(getContentOffset());
    }
}

// --- drawing --------------------------------------------------------------------------

void TableView::visit(Renderer& renderer, const AffineTransform& parentTransform,
                      uint8_t parentOpacity, const Color3B& parentColor) {
    if (!isVisible()) return;
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The clip needs the table's own world transform, whereas Node::visit is given the parent's.
    // The hidden case returns before the push, so pushes and pops stay paired.
    renderer.pushClip(world.applyRect(Rect({0, 0}, viewSize_)));
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popClip();
}

}  // namespace eng
