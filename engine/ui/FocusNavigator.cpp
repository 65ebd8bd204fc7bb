/*
 * Turns navigation keys into focus moves and synthetic taps. A navigation key first brings the
 * focus up to date: a walk of the running scene gathers candidates with their innermost scope,
 * those of the top scope are kept and sorted, and a stored focus no longer among them is replaced.
 * Then a direction or Tab moves the focus, while accept and back send a touch down whose touch up
 * waits for the key release. The getters and drawing run the same update, so they too can change
 * the focus or scroll a table.
 */
#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/RangeControl.h"
#include "engine/ui/TableView.h"

namespace eng {
namespace {

/// Rows of the reading order are this many design pixels tall.
constexpr float kRowHeight = 30.f;
/// How much a sideways step weighs against a step the way the key points.
constexpr float kSidewaysWeight = 2.f;
// Past this many entries the oldest remembered scope is dropped, so the list stays bounded however
// many pop-ups come and go.
constexpr size_t kRememberedScopes = 16;

// A null listener counts as deaf, so a widget without one is not a candidate.
bool hears(EventListener* l) {
    return l && Director::getInstance()->getEventDispatcher()->canHear(l);
}

// A cell lies in the table's container, so the table is its grandparent; a cell that is detached
// or placed elsewhere gives null.
TableView* tableOf(const TableViewCell* cell) {
    Node* container = cell->getParent();
    return container ? dynamic_cast<TableView*>(container->getParent()) : nullptr;
}

/// The table cell `node` is or lies in, or null.
TableViewCell* cellOf(Node* node) {
    for (Node* n = node; n; n = n->getParent())
        if (auto* cell = dynamic_cast<TableViewCell*>(n); cell && tableOf(cell)) return cell;
    return nullptr;
}

// Tests the node alone; visibility and FocusMode::Never are settled by walk() before it asks.
// FocusMode::Always skips the widget checks below.
bool isCandidate(Node* node) {
    if (!node->isRunning()) return false;
    if (node->getFocusMode() == Node::FocusMode::Always) return true;
    if (auto* item = dynamic_cast<MenuItem*>(node)) {
        // The menu must be the direct parent, because Menu looks for the touched item among its
        // own children only.
        auto* menu = dynamic_cast<Menu*>(item->getParent());
        const Size s = item->getContentSize();
        return item->isEnabled() && menu && menu->isEnabled() && hears(menu->getTouchListener()) &&
               s.width > 0 && s.height > 0;
    }
    if (auto* cell = dynamic_cast<TableViewCell*>(node)) {
        TableView* table = tableOf(cell);
        // The index is later passed to getCellSize() and scrollToShowIndex(), so a cell with a
        // negative one is left out.
        return table && cell->getIdx() >= 0 && table->getDelegate() && table->isTouchEnabled() &&
               hears(table->getTouchListener());
    }
    if (auto* box = dynamic_cast<EditBox*>(node)) return hears(box->getTouchListener());
    if (auto* control = dynamic_cast<RangeControl*>(node))
        return control->isEnabled() && control->isTouchEnabled() &&
               hears(control->getTouchListener());
    return false;
}

// Gathers over the whole tree, since the top scope is known only once the last node has been
// visited; each candidate carries its scope so that collect() can filter afterwards.
struct Walk {
    std::vector<std::pair<Node*, Node*>> found;  // candidate, its innermost scope
    Node* top = nullptr;
    Rect screen;
};

// Visits nodes in drawing order: children with negative z, the node itself, then the other
// children. `scope` is passed by value, so a scope found in one branch does not leak into its
// siblings.
void walk(Node* node, Node* scope, Walk& w) {
    // Cuts off the whole subtree, so a hidden pop-up neither gives candidates nor becomes the top
    // scope.
    if (!node->isVisible() || node->getFocusMode() == Node::FocusMode::Never) return;
    if (node->isFocusScope()) {
        scope = node;
        w.top = node;  // visited in drawing order: the last one is on top
    }
    const std::vector<Node*> children = node->getChildren();  // sorted by z
    // Relies on the sorting: with z orders -2, -1, 0, 3 this finds the 0, and two children come
    // before the node and two after.
    auto above = std::find_if(children.begin(), children.end(),
                              [](const Node* c) { return c->getLocalZOrder() >= 0; });
    for (auto it = children.begin(); it != above; ++it) walk(*it, scope, w);
    // Nodes wholly off the screen are left out, so a cell scrolled away becomes a candidate only
    // after its table has scrolled to it.
    if (isCandidate(node) && FocusNavigator::screenRect(node).intersectsRect(w.screen))
        w.found.emplace_back(node, scope);
    for (auto it = above; it != children.end(); ++it) walk(*it, scope, w);
}

// The one point that stands for a node in sorting, distances and taps alike.
Vec2 centreOf(const Node* node) {
    const Rect r = FocusNavigator::screenRect(node);
    return {r.getMidX(), r.getMidY()};
}

// Rows are fixed bands, and y is negated so that higher nodes come first. Centres at y 325 and 310
// both fall in band -11 and are ordered by x; one at 295 falls in band -10 and comes later.
void sortReadingOrder(std::vector<Node*>& nodes) {
    std::vector<std::pair<std::pair<long, float>, Node*>> keyed;
    keyed.reserve(nodes.size());
    for (Node* n : nodes) {
        const Vec2 c = centreOf(n);
        keyed.push_back({{std::lround(std::floor(-c.y / kRowHeight)), c.x}, n});
    }
    // Equal keys keep their drawing order, so the Tab order stays the same from one refresh to the
    // next.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < nodes.size(); ++i) nodes[i] = keyed[i].second;
}

/// The pad's d-pad as the arrows.
KeyCode arrowOf(KeyCode k) {
    switch (k) {
        case KeyCode::PadUp:
            return KeyCode::Up;
        case KeyCode::PadDown:
            return KeyCode::Down;
        case KeyCode::PadLeft:
            return KeyCode::Left;
        case KeyCode::PadRight:
            return KeyCode::Right;
        default:
            return k;
    }
}

// Whatever is not Up, Down or Left counts as Right, so pad keys must go through arrowOf() first.
Vec2 unitOf(KeyCode arrow) {
    switch (arrow) {
        case KeyCode::Up:
            return {0.f, 1.f};  // y is up
        case KeyCode::Down:
            return {0.f, -1.f};
        case KeyCode::Left:
            return {-1.f, 0.f};
        default:
            return {1.f, 0.f};
    }
}

// Null is never contained, which makes refresh() treat a missing focus as one to replace.
bool contains(const std::vector<Node*>& v, const Node* n) {
    return n && std::find(v.begin(), v.end(), n) != v.end();
}

// Checks visibility up to the root but not the focus mode, so a back node need not be focusable.
bool shownOnStage(const Node* node) {
    if (!node || !node->isRunning()) return false;
    for (const Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

void fill(Renderer& renderer, float x0, float y0, float x1, float y1, Color4B c) {
    const Vertex quad[4] = {
        {x0, y0, 0.f, 0.f, c}, {x1, y0, 0.f, 0.f, c}, {x0, y1, 0.f, 0.f, c}, {x1, y1, 0.f, 0.f, c}};
    renderer.drawQuad(nullptr, quad);
}

/// A frame `width` wide just inside `r`.
void frame(Renderer& renderer, const Rect& r, float width, Color4B c) {
    const float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    // The sides stop short of the top and bottom strips, so no corner is painted twice; with a
    // translucent colour the overlap would show.
    fill(renderer, x0, y0, x1, y0 + width, c);
    fill(renderer, x0, y1 - width, x1, y1, c);
    fill(renderer, x0, y0 + width, x0 + width, y1 - width, c);
    fill(renderer, x1 - width, y0 + width, x1, y1 - width, c);
}

}  // namespace

// Works outwards from `r`. For a 100 by 40 rect at (50, 50), `inner` starts at 46, `outer` at 40
// and `band` at 42, so the 4 pixel band ends exactly where `inner` begins. The last, thin line
// lies in the gap.
void drawFocusRing(Renderer& renderer, const Rect& r) {
    constexpr float kGap = 4.f, kBand = 4.f, kEdge = 2.f;
    const Rect inner(r.getMinX() - kGap, r.getMinY() - kGap, r.size.width + 2 * kGap,
                     r.size.height + 2 * kGap);
    const Rect outer(inner.getMinX() - kBand - kEdge, inner.getMinY() - kBand - kEdge,
                     inner.size.width + 2 * (kBand + kEdge),
                     inner.size.height + 2 * (kBand + kEdge));
    frame(renderer, outer, kEdge, {20, 20, 20, 220});
    const Rect band(outer.getMinX() + kEdge, outer.getMinY() + kEdge, outer.size.width - 2 * kEdge,
                    outer.size.height - 2 * kEdge);
    frame(renderer, band, kBand, {255, 196, 0, 255});
    frame(renderer, inner, 1.f, {20, 20, 20, 220});
}

Rect FocusNavigator::screenRect(const Node* node) {
    if (!node) return {};
    if (auto* cell = dynamic_cast<const TableViewCell*>(node)) {
        if (TableView* table = tableOf(cell)) {
            // This rect is in the container's space, with the cell's position as its lower-left
            // corner, so the container's transform is applied and not the cell's own.
            const Rect local(cell->getPosition(), table->getCellSize(cell->getIdx()));
            return table->getContainer()->getNodeToWorldTransform().applyRect(local);
        }
    }
    // A bounding box is in the parent's space; a node without a parent has its box in world space
    // already.
    const Rect box = node->getBoundingBox();
    const Node* parent = node->getParent();
    return parent ? parent->getNodeToWorldTransform().applyRect(box) : box;
}

// The listeners' callbacks capture `this`, so they leave the dispatcher before the navigator is
// gone. Both are null if install() never ran.
FocusNavigator::~FocusNavigator() {
    for (EventListener* l :
         {static_cast<EventListener*>(keys_), static_cast<EventListener*>(pointer_)}) {
        if (!l) continue;
        if (l->isRegistered()) dispatcher_.removeEventListener(l);
        l->release();
    }
}

bool FocusNavigator::isInstalled() const {
    return keys_ && keys_->isRegistered();
}

// Creates the listeners once and registers only what is not registered, so repeated calls add
// nothing twice.
void FocusNavigator::install() {
    if (!keys_) {
        keys_ = EventListenerKeyboard::create();
        keys_->retain();
        keys_->onKeyPressed = [this](KeyCode k, Event* e) {
            if (keyPressed(k)) e->stopPropagation();
        };
        keys_->onKeyReleased = [this](KeyCode k, Event* e) {
            if (keyReleased(k)) e->stopPropagation();
        };
        pointer_ = EventListenerTouchOneByOne::create();
        pointer_->retain();
        pointer_->onTouchBegan = [this](Touch* t, Event*) {
            // Only touch 0 hides the ring; the navigator's own taps use kTouchId and leave it
            // shown. Returning false below leaves the touch unclaimed for the other listeners.
            if (t->getId() == 0) ringShown_ = false;  // the player took the mouse
            return false;
        };
    }
    if (!keys_->isRegistered()) dispatcher_.addEventListenerWithFixedPriority(keys_, kKeyPriority);
    if (!pointer_->isRegistered()) dispatcher_.addEventListenerWithFixedPriority(pointer_, INT_MIN);
}

// `shift_` stays, since it mirrors a key that may still be held. With `pressed_` cleared, the
// release of a key held over the change is not treated as used.
void FocusNavigator::reset() {
    focused_.reset();
    scope_.reset();
    haveScope_ = false;
    remembered_.clear();
    pressed_.clear();
    ringShown_ = false;
}

void FocusNavigator::collect(std::vector<Node*>& out, Node*& topScope) const {
    out.clear();
    topScope = nullptr;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    Walk w;
    w.screen = Rect({0.f, 0.f}, Director::getInstance()->getVisibleSize());
    walk(scene, nullptr, w);
    topScope = w.top;
    // Only the innermost scope counts, so nodes under a lower scope drop out. With no visible
    // scope both sides are null and the scene's own nodes match.
    for (const auto& [node, scope] : w.found)
        if (scope == topScope) out.push_back(node);
    sortReadingOrder(out);
}

// When a pop-up opens over the scene, the scene's focus is stored under the null scope; when it
// closes, null is on top again and that focus returns if it is still a candidate.
std::vector<Node*> FocusNavigator::refresh() {
    std::vector<Node*> candidates;
    Node* top = nullptr;
    collect(candidates, top);
    // `haveScope_` tells "no scope seen yet" from a null `scope_`, which stands for the scene.
    if (!haveScope_ || scope_.get() != top) {
        // Entering another scope: the old one keeps its focus for when it is back on top.
        if (haveScope_ && focused_) {
            // Removing the old entry first keeps one entry per scope and puts the scope just left
            // at the end, so the front is the one to drop.
            remembered_.erase(
                std::remove_if(remembered_.begin(), remembered_.end(),
                               [&](const auto& e) { return e.first.get() == scope_.get(); }),
                remembered_.end());
            remembered_.emplace_back(scope_, focused_);
            if (remembered_.size() > kRememberedScopes) remembered_.erase(remembered_.begin());
        }
        scope_.reset(top);
        haveScope_ = true;
        focused_.reset();
        for (const auto& [scope, focus] : remembered_)
            if (scope.get() == top && contains(candidates, focus.get())) focused_ = focus;
    }
    if (!contains(candidates, focused_.get())) setFocus(firstFocus(candidates, top));
    return candidates;
}

// Candidates come in reading order, so the first of several preferred nodes wins, and so does the
// earlier of two equally near ones.
Node* FocusNavigator::firstFocus(const std::vector<Node*>& candidates, Node* scope) const {
    if (candidates.empty()) return nullptr;
    for (Node* n : candidates)
        if (n->isPreferredFocus()) return n;
    Vec2 centre(Director::getInstance()->getVisibleSize().width / 2,
                Director::getInstance()->getVisibleSize().height / 2);
    if (scope) {
        const Rect r = screenRect(scope);
        // A scope without a size has no useful centre, so the middle of the screen stays the
        // target.
        if (r.size.width > 0 && r.size.height > 0) centre = {r.getMidX(), r.getMidY()};
    }
    Node* best = nullptr;
    float bestDistance = 0.f;
    for (Node* n : candidates) {
        const Vec2 c = centreOf(n);
        // Squared distances order the nodes just as true ones would, without a root.
        const float d = (c.x - centre.x) * (c.x - centre.x) + (c.y - centre.y) * (c.y - centre.y);
        if (!best || d < bestDistance) {
            best = n;
            bestDistance = d;
        }
    }
    return best;
}

// Setting the same node again does nothing, so it neither ends editing nor scrolls. Null is
// allowed and clears the focus.
void FocusNavigator::setFocus(Node* node) {
    if (focused_.get() == node) return;
    if (auto* box = dynamic_cast<EditBox*>(focused_.get()); box && box->isEditing())
        box->endEditing();
    focused_.reset(node);
    if (TableViewCell* cell = cellOf(node)) tableOf(cell)->scrollToShowIndex(cell->getIdx());
}

Node* FocusNavigator::getFocused() {
    refresh();
    return focused_.get();
}

std::vector<Node*> FocusNavigator::getCandidates() {
    return refresh();
}

Node* FocusNavigator::getScope() {
    refresh();
    return scope_.get();
}

// The lowest score wins. For Right from (100, 100), a node at (200, 100) scores 100, while one at
// (150, 140) scores 50 + 2 * 40 = 130 and loses although it is nearer.
Node* FocusNavigator::neighbour(const std::vector<Node*>& candidates, KeyCode arrow) const {
    if (!focused_) return nullptr;
    const Vec2 from = centreOf(focused_.get());
    const Vec2 way = unitOf(arrow);
    Node* best = nullptr;
    float bestScore = 0.f;
    for (Node* n : candidates) {
        if (n == focused_.get()) continue;
        const Vec2 c = centreOf(n);
        const float dx = c.x - from.x, dy = c.y - from.y;
        const float along = dx * way.x + dy * way.y;
        // Nodes behind, level with or less than a pixel ahead are no step that way.
        if (along <= 1.f) continue;
        const float sideways = std::fabs(dx * way.y - dy * way.x);
        const float score = along + kSidewaysWeight * sideways;
        if (!best || score < bestScore) {
            best = n;
            bestScore = score;
        }
    }
    return best;
}

// Moves by cell index, so it reaches cells that are not on the screen yet. Null, for an arrow
// across the table, its end or a next cell with nothing focusable, makes keyPressed() fall back to
// neighbour().
Node* FocusNavigator::scrollAlongTable(KeyCode arrow) {
    TableViewCell* cell = cellOf(focused_.get());
    if (!cell) return nullptr;
    TableView* table = tableOf(cell);
    int step = 0;
    if (table->getDirection() == TableView::Direction::Horizontal) {
        if (arrow == KeyCode::Right) step = 1;
        if (arrow == KeyCode::Left) step = -1;
    } else {
        // In a TopDown table the index grows downwards, so Down adds one; otherwise it takes one
        // away.
        const int down =
            table->getVerticalFillOrder() == TableView::VerticalFillOrder::TopDown ? 1 : -1;
        if (arrow == KeyCode::Down) step = down;
        if (arrow == KeyCode::Up) step = -down;
    }
    const int next = cell->getIdx() + step;
    if (step == 0 || next < 0 || next >= table->getNumberOfCells()) return nullptr;
    // Measured before the scroll, which moves the focused node along with its cell.
    const Vec2 from = centreOf(focused_.get());
    const bool horizontal = table->getDirection() == TableView::Direction::Horizontal;
    table->scrollToShowIndex(next);
    Node* best = nullptr;
    float bestOffset = 0.f;
    // A fresh list is needed, as the next cell may have come onto the screen only through the
    // scroll.
    for (Node* n : refresh()) {
        TableViewCell* c = cellOf(n);
        if (!c || c->getIdx() != next || tableOf(c) != table) continue;
        const Vec2 at = centreOf(n);
        // Picks the node best lined up across the table: going down from x 300, a button at 310
        // beats one at 100.
        const float offset = horizontal ? std::fabs(at.y - from.y) : std::fabs(at.x - from.x);
        if (!best || offset < bestOffset) {
            best = n;
            bestOffset = offset;
        }
    }
    return best;
}

void FocusNavigator::tapDown(const Vec2& point) {
    dispatcher_.dispatchTouchBegan(kTouchId, point);
}

void FocusNavigator::tapUp(const Vec2& point) {
    dispatcher_.dispatchTouchEnded(kTouchId, point);
}

bool FocusNavigator::keyPressed(KeyCode key) {
    if (key == KeyCode::Shift) {
        shift_ = true;
        return false;
    }
    const bool direction = isDirectionKey(key), tab = key == KeyCode::Tab;
    const bool accept = isAcceptKey(key), back = isBackKey(key);
    if (!direction && !tab && !accept && !back) return false;
    // Holding an arrow thus moves the focus one step, and holding Enter sends a single touch down.
    if (pressed_.count(key)) return true;  // a repeat of a key already used

    std::vector<Node*> candidates = refresh();
    // Back is handled before the candidate and ring checks, so it works at the first press and on
    // a screen with nothing focusable.
    if (back) {
        // The back node of the pop-up on top, else of the screen (the scene or one of its layers).
        Node* node = scope_ ? scope_->getFocusBackNode() : nullptr;
        // A scope without a back node does not fall through to the screen beneath; the key then
        // goes on unused. Without a scope the scene's own back node comes first, then the first
        // visible child that has one.
        if (!scope_) {
            if (Scene* scene = Director::getInstance()->getRunningScene()) {
                node = scene->getFocusBackNode();
                for (Node* layer : scene->getChildren())
                    if (!node && layer->isVisible()) node = layer->getFocusBackNode();
            }
        }
        if (!shownOnStage(node)) return false;
        const Vec2 point = centreOf(node);
        // Recorded before the tap, so that if the tap leads to reset(), this entry is cleared too.
        pressed_[key] = {point, node};
        tapDown(point);
        return true;
    }
    // Past this point `focused_` is not null, since refresh() picks a focus whenever there are
    // candidates.
    if (candidates.empty()) return false;
    // An entry without a node marks the key as held: its release is used up but sends no touch.
    pressed_[key] = {};
    if (!ringShown_) {
        ringShown_ = true;
        if (TableViewCell* cell = cellOf(focused_.get()))
            tableOf(cell)->scrollToShowIndex(cell->getIdx());
        return true;
    }
    if (accept) {
        const Vec2 point = centreOf(focused_.get());
        pressed_[key] = {point, focused_};
        tapDown(point);
        return true;
    }
    if (direction) {
        const KeyCode arrow = arrowOf(key);
        if (focused_->onFocusArrow(arrow)) return true;
        Node* next = scrollAlongTable(arrow);
        // Collected again, as the widget's arrow handling or a table scroll may have changed what
        // is on the screen.
        if (!next) next = neighbour(refresh(), arrow);
        if (next) setFocus(next);
        return true;
    }
    // Tab: round the reading order.
    auto at = std::find(candidates.begin(), candidates.end(), focused_.get());
    const long n = static_cast<long>(candidates.size());
    long i = at == candidates.end() ? 0 : at - candidates.begin();
    // Shift adds n - 1 instead of taking 1 away, so the remainder is never negative: with four
    // candidates, 0 goes to 3, and Tab takes 3 back to 0.
    i = (i + (shift_ ? n - 1 : 1)) % n;
    setFocus(candidates[static_cast<size_t>(i)]);
    return true;
}

bool FocusNavigator::keyReleased(KeyCode key) {
    if (key == KeyCode::Shift) {
        shift_ = false;
        return false;
    }
    auto it = pressed_.find(key);
    if (it == pressed_.end()) return false;
    // Copied and erased before the touch up, because what that touch sets off may change
    // `pressed_`.
    const Pressed p = it->second;
    pressed_.erase(it);
    // If the node has left the stage meanwhile, the touch ends where it began.
    if (p.node) tapUp(shownOnStage(p.node.get()) ? centreOf(p.node.get()) : p.point);
    return true;
}

void FocusNavigator::draw(Renderer& renderer) {
    // While the ring is hidden no frame pays for a walk of the scene.
    if (!ringShown_) return;
    if (Node* f = getFocused()) drawFocusRing(renderer, screenRect(f));
}

}  // namespace eng
