/*
 * Builds and walks the tree of nodes: insertion and removal, cached transforms, running state, and
 * drawing. Most insertions and removals pass through insertChild and detachChild, which pair each
 * retain with a release and run the enter and exit callbacks. Sorting and the local matrix are
 * lazy: setters only raise a flag, and the next reader does the work. Timers, actions and event
 * listeners live in the director's managers with the node as target, so entering, leaving and
 * destroying a node must keep those managers in step. visit then carries transform, opacity and
 * colour down the tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {
// Numbers start at 1 and are shared by all parents; only their relative order matters. The counter
// is not atomic, so it relies on tree changes staying on the main thread.
uint64_t nextArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
// Children snapshots of the drawing walk (main thread only); see Node::visit.
std::vector<Node*>& visitStack() {
    static std::vector<Node*> stack;
    return stack;
}
ActionManager* actions() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}
}  // namespace

Node::Node() = default;

Node* Node::create() {
    return createWith<Node>();
}

bool Node::init() {
    return true;
}

Node::~Node() {
    // A node being destroyed is no longer referenced by anything that walks the
    // tree, so its timers and actions must not outlive it.
    scheduler()->unscheduleAllForTarget(this);
    actions()->removeAllActionsFromTarget(this);
    dispatcher()->removeEventListenersForTarget(this);
    // Children get no onExit or cleanup here. The back pointer is cleared before the release
    // because a child retained elsewhere lives on and must not reach this dead parent.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

// --- hierarchy ----------------------------------------------------------------

void Node::addChild(Node* child) {
    // The null test only protects the read of the z-order; the overload called here drops a null
    // child.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the insertion, because inserting into a running node calls the child's onEnter,
    // which may already look at its tag.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

// Shared tail of the addChild overloads. Expects a non-null child; one that already has a parent
// is refused with a warning and keeps its place in the tree.
void Node::insertChild(Node* child, int z) {
    if (child->parent_ || child == this) {
        logWarning("Node::addChild: child already has a parent; ignored");
        return;
    }
    // This reference belongs to children_ and is given back in detachChild,
    // removeAllChildrenWithCleanup or the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextArrival();
    // Comparing with the last child is enough: if the list is sorted, the last has the highest z,
    // and if it is not, the flag is already set. After a last z of 2, adding z 1 raises the flag;
    // adding another 2 does not, since the newcomer has the latest arrival.
    if (!children_.empty()) {
        const Node* last = children_.back();
        if (last->localZOrder_ > z) childrenUnsorted_ = true;
    }
    children_.push_back(child);
    // The child is linked before its callbacks run, so its onEnter can already use getParent and
    // getScene.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanupChild) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // A child that never entered gets no exit callbacks.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanupChild) child->cleanup();
    // Unlinked only after the exit callbacks and cleanup, which may still need the parent.
    child->parent_ = nullptr;
    children_.erase(it);
    // Must stay last: this may drop the final reference and destroy the child.
    child->release();
}

void Node::removeChild(Node* child, bool cleanupChild) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanupChild);
}

void Node::removeChildByTag(int tag, bool cleanupChild) {
    // Goes through the virtual removeChild, so a subclass override sees this removal too.
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanupChild);
}

void Node::removeChildByName(const std::string& name, bool cleanupChild) {
    if (Node* c = getChildByName(name)) removeChild(c, cleanupChild);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanupChildren) {
    std::vector<Node*> old;
    // Emptying children_ first means callbacks below see a node without children and may add new
    // ones without disturbing this loop. The virtual removeChild is not called for these children.
    old.swap(children_);
    for (Node* child : old) {
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanupChildren) child->cleanup();
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanupSelf) {
    // A node without a parent is left alone. The parent's reference may be the last one, so
    // callers should not touch this node afterwards unless they hold their own.
    if (parent_) parent_->removeChild(this, cleanupSelf);
}

// Const because readers trigger it; the list and the flag are mutable for this reason.
void Node::sortChildrenIfNeeded() const {
    if (!childrenUnsorted_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenUnsorted_ = false;
}

// Returns the live list, not a copy: adding or removing children while iterating over it
// invalidates the iterators.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

// Searches the list as it stands, without sorting it first, so keep tags unique among siblings if
// the result matters.
Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

// Only the root of the tree is tested, so a tree not attached to a Scene gives null, and a Scene
// without a parent gives itself.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // A changed z joins its new rank as the latest arrival, so equal-z siblings
    // keep a stable, predictable order.
    orderOfArrival_ = nextArrival();
    // The parent sorts later, on its next visit or getChildren, so many z changes cost one sort.
    if (parent_) parent_->childrenUnsorted_ = true;
}

// --- geometry -----------------------------------------------------------------

void Node::setPosition(const Vec2& p) {
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    // The anchor offset in points depends on the size: with anchor 0.5, growing the width from 100
    // to 200 moves it from 50 to 100.
    transformDirty_ = true;
}

void Node::setScale(float s) {
    setScale(s, s);
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    transformDirty_ = true;
}

void Node::setScaleX(float sx) {
    setScale(sx, scaleY_);
}
void Node::setScaleY(float sy) {
    setScale(scaleX_, sy);
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // parent = T(position) * R(-rotation) * S(scale) * T(-anchorInPoints)
    float rad = -rotation_ * std::numbers::pi_v<float> / 180.f;
    // The angle was negated because positive rotation is clockwise while y points up. At 90
    // degrees cs is 0 and sn is -1, so with scale 1 the local point (1,0) lands at (0,-1) from the
    // local origin.
    float cs = std::cos(rad), sn = std::sin(rad);
    Vec2 ap = getAnchorPointInPoints();
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Shifts the result so that the anchor lands exactly on the position. With scale 2, no
    // rotation, anchor at (50,50) and position (100,100), the translation is 100 - 2 * 50 = 0 on
    // both axes.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the innermost transform is applied first. Ancestors'
    // matrices are cached but the product is not, so the cost grows with depth.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // For a 100x50 node with a centred anchor, the world point under the anchor becomes (50,25) in
    // node space and (0,0) here.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    // Uses the content size alone; children reaching beyond it are not counted.
    return getNodeToParentTransform().applyRect(
        Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- appearance ---------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
}

uint8_t Node::getDisplayedOpacity() const {
    unsigned value = opacity_;
    // Climbs until a node has cascading off; that node still counts, its ancestors do not. Each
    // step truncates: 128 under a parent of 128 gives 128 * 128 / 255 = 64.
    for (const Node* n = this; n->parent_ && n->cascadeOpacity_; n = n->parent_)
        value = value * n->parent_->opacity_ / 255u;
    return static_cast<uint8_t>(value);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
}

Color3B Node::getDisplayedColor() const {
    Color3B c = color_;
    for (const Node* n = this; n->parent_ && n->cascadeColor_; n = n->parent_) {
        const Color3B& p = n->parent_->color_;
        c = {static_cast<uint8_t>(c.r * p.r / 255), static_cast<uint8_t>(c.g * p.g / 255),
             static_cast<uint8_t>(c.b * p.b / 255)};
    }
    return c;
}

// --- life cycle ---------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added from one of their callbacks enters at once
    // through insertChild.
    running_ = true;
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) {
        // A sibling's onEnter may remove this child, so it is held during the call. The test below
        // skips children that were removed, or were re-added and have already entered.
        c->retain();
        if (c->parent_ == this && !c->running_) c->onEnter();
        c->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) {
        c->retain();
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
        c->release();
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) {
        c->retain();
        if (c->parent_ == this) c->onExitTransitionDidStart();
        c->release();
    }
}

void Node::onExit() {
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) {
        c->retain();
        if (c->parent_ == this && c->running_) c->onExit();
        c->release();
    }
    // Pauses instead of removing, so a node taken out without cleanup picks up its timers and
    // actions when it enters again.
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
    // Cleared last, so the node still counts as running while its children leave.
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<Node*> snapshot = children_;
    for (Node* c : snapshot) c->cleanup();
}

// --- timers -------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // Starts paused when the node has not entered yet; onEnter resumes it. The callback holds a
    // plain pointer to this node, which is why the destructor must unschedule.
    scheduler()->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_, key);
}

void Node::schedule(TimerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0.f, key);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // Repeat 0 means no calls after the first, so the interval of 0 has no effect.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

// Event listeners are paused too. running_ stays true, so runAction asks the scheduler to learn
// about this state, and a later onEnter lifts it.
void Node::pause() {
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
}

// --- actions ------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // A running node paused with pause() keeps new actions paused too.
    actions()->addAction(action, this, !running_ || scheduler()->isTargetPaused(this));
    return action;
}

void Node::stopAllActions() {
    actions()->removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actions()->removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions()->removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actions()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actions()->getNumberOfRunningActionsInTarget(this);
}

// --- drawing ------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Skips the whole subtree, before anything is pushed on the shared stack.
    if (!visible_) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    uint8_t shownOpacity =
        static_cast<uint8_t>(cascadeOpacity_ ? opacity_ * parentOpacity / 255u : opacity_);
    Color3B shownColor = color_;
    if (cascadeColor_) {
        shownColor = {static_cast<uint8_t>(color_.r * parentColor.r / 255),
                      static_cast<uint8_t>(color_.g * parentColor.g / 255),
                      static_cast<uint8_t>(color_.b * parentColor.b / 255)};
    }
    // Must come before the snapshot: the first loop stops at the first z of 0 or more, so an
    // unsorted negative child could end up drawn over this node.
    sortChildrenIfNeeded();
    // Draw from a snapshot: a draw() that changes the tree affects the next frame.
    // The snapshots of the whole walk share one stack (each visit pushes its
    // children and pops them when done), so a frame allocates nothing once the
    // stack has grown to the tree's size. Indices, not pointers: nested visits
    // may reallocate it.
    std::vector<Node*>& stack = visitStack();
    // This visit owns the range from begin to end; nested visits push above it and pop back to
    // end.
    const size_t begin = stack.size();
    stack.insert(stack.end(), children_.begin(), children_.end());
    const size_t end = stack.size();
    size_t i = begin;
    for (; i < end && stack[i]->localZOrder_ < 0; ++i)
        stack[i]->visit(renderer, world, shownOpacity, shownColor);
    // With children at z -1, 0 and 2, the loop above drew the first; the other two follow this
    // call and cover the node.
    draw(renderer, world, shownOpacity, shownColor);
    for (; i < end; ++i) stack[i]->visit(renderer, world, shownOpacity, shownColor);
    // Restores the height the caller left, and shrinking keeps the vector's capacity for later
    // visits.
    stack.resize(begin);
}

}  // namespace eng
