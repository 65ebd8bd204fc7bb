/*
 * Routes touches and keys to registered listeners. ordered() builds a sorted, retained snapshot
 * for a began or a key; a touch's claimants are then stored in touches_ under its id, and its
 * later phases go straight to them without sorting again. Call-backs may add or remove listeners
 * or dispatch further input, so dispatching_ counts the walks in progress. Meanwhile detach() only
 * marks a listener as unregistered, and purgeRemoved() drops the references once the count is back
 * to zero. That is why a dispatch lowers the count before it calls purgeRemoved().
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace eng {
namespace {

// Drawing-order key of a node: for each node on the path from the root's
// child down to the node, (z, arrival), then a "self" mark (0, 0). A parent
// draws its z < 0 children, then itself, then the rest; the self mark sorts
// between them because arrivals start at 1. Larger key = drawn later.
using DrawKey = std::vector<std::pair<int, uint64_t>>;

// Plain vector comparison of the keys gives the drawing order. A parent at (0,3) has the key
// (0,3)(0,0). Its child with z -1 and arrival 1 has (0,3)(-1,1)(0,0), which is smaller, and its
// child with z 0 and arrival 5 has (0,3)(0,5)(0,0), which is larger. The root itself has just the
// self mark.
DrawKey drawKey(const Node* node) {
    DrawKey key;
    for (const Node* n = node; n->getParent(); n = n->getParent())
        key.emplace_back(n->getLocalZOrder(), n->getOrderOfArrival());
    std::reverse(key.begin(), key.end());
    key.emplace_back(0, 0);
    return key;
}

// Gives back a snapshot's references at scope exit, after the purge that ends the dispatch, so no
// listener in the list dies during the walk. It refers to the caller's vector, which must be
// declared before it.
struct Releaser {
    std::vector<EventListener*>& list;
    ~Releaser() {
        for (EventListener* l : list) l->release();
    }
};

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    purgeRemoved();
}

// --- registration ---------------------------------------------------------------------

bool EventDispatcher::add(EventListener* listener) {
    if (!listener) return false;
    if (listener->registered_) {
        logWarning("EventDispatcher: listener already added; ignored");
        return false;
    }
    // This reference belongs to listeners_ and is released in purgeRemoved().
    listener->retain();
    listener->registered_ = true;
    listener->paused_ = false;
    listener->arrival_ = ++arrival_;
    listeners_.push_back(listener);
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    // Checked before add(), so a refused call leaves the listener unregistered and free to be
    // added again.
    if (!node) {
        logWarning("EventDispatcher: scene-graph listener without a node; ignored");
        return;
    }
    if (!add(listener)) return;
    listener->node_ = node;
    // A node paused before its listener arrived keeps it paused until resumed.
    listener->paused_ = Director::getInstance()->getScheduler()->isTargetPaused(node);
    byNode_[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!add(listener)) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
}

// Unregisters at once (it is never called again); the reference is dropped by
// purgeRemoved once no dispatch is walking a list that may hold it.
void EventDispatcher::detach(EventListener* listener) {
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    if (listener->node_) {
        auto it = byNode_.find(listener->node_);
        if (it != byNode_.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), listener), v.end());
            if (v.empty()) byNode_.erase(it);
        }
        listener->node_ = nullptr;
    }
    hasRemoved_ = true;
}

void EventDispatcher::purgeRemoved() {
    if (dispatching_ > 0 || !hasRemoved_) return;
    hasRemoved_ = false;
    std::vector<EventListener*> gone;
    // stable_partition keeps the removed pointers intact in the tail, where remove_if would leave
    // unspecified values; they are still needed for the release below. It also preserves the order
    // of adding.
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [](const EventListener* l) { return l->registered_; });
    gone.assign(keep, listeners_.end());
    listeners_.erase(keep, listeners_.end());
    // Claims held by removed listeners end with them.
    for (auto& [id, active] : touches_) {
        auto& c = active.claimants;
        auto k = std::stable_partition(c.begin(), c.end(),
                                       [](const EventListener* l) { return l->registered_; });
        gone.insert(gone.end(), k, c.end());
        c.erase(k, c.end());
    }
    // Releasing comes last, when both tables are settled, because it may destroy a listener along
    // with whatever its call-backs captured.
    for (EventListener* l : gone) l->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    detach(listener);
    purgeRemoved();
}

void EventDispatcher::forEachTarget(Node* target, bool recursive, void (*fn)(EventListener*)) {
    if (!target) return;
    auto it = byNode_.find(target);
    if (it != byNode_.end()) {
        std::vector<EventListener*> copy = it->second;
        for (EventListener* l : copy) fn(l);
    }
    if (recursive)
        for (Node* child : target->getChildren()) forEachTarget(child, true, fn);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target) return;
    auto it = byNode_.find(target);
    if (it != byNode_.end()) {
        // A copy, because detach() edits this very vector and erases the map entry with its last
        // listener.
        std::vector<EventListener*> copy = it->second;
        for (EventListener* l : copy) detach(l);
    }
    if (recursive)
        for (Node* child : target->getChildren()) removeEventListenersForTarget(child, true);
    purgeRemoved();
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    forEachTarget(target, recursive, [](EventListener* l) { l->paused_ = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    forEachTarget(target, recursive, [](EventListener* l) { l->paused_ = false; });
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> copy = listeners_;
    for (EventListener* l : copy) detach(l);
    purgeRemoved();
    // The touch table is emptied only outside a dispatch, since dispatchTouchBegan() looks its
    // entry up again after the call-backs.
    if (dispatching_ == 0) {
        for (auto& [id, active] : touches_) {
            for (EventListener* l : active.claimants) l->release();
            active.touch->release();
        }
        touches_.clear();
    }
}

// --- eligibility and order -------------------------------------------------------------

bool EventDispatcher::canHear(const EventListener* l) const {
    if (!l->registered_ || !l->enabled_ || l->paused_) return false;
    const Node* node = l->node_;
    if (!node) return true;
    if (!node->isRunning()) return false;
    const Node* root = node;
    // The walk ends at the topmost ancestor, so a visible subtree that hangs under a root other
    // than the running scene is refused.
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        root = n;
    }
    return root == Director::getInstance()->getRunningScene();
}

std::vector<EventListener*> EventDispatcher::ordered(int type) const {
    struct Item {
        EventListener* listener;
        int band;  // 0: fixed < 0, 1: scene graph, 2: fixed >= 0
        DrawKey key;
    };
    std::vector<Item> items;
    for (EventListener* l : listeners_) {
        if (static_cast<int>(l->type_) != type || !canHear(l)) continue;
        if (l->node_)
            items.push_back({l, 1, drawKey(l->node_)});
        else
            items.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, {}});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.band == 1) {
            // Listeners on one node have equal keys and fall through to the order of adding.
            if (a.key != b.key) return a.key > b.key;  // topmost first
        } else if (a.listener->fixedPriority_ != b.listener->fixedPriority_) {
            return a.listener->fixedPriority_ < b.listener->fixedPriority_;
        }
        return a.listener->arrival_ < b.listener->arrival_;
    });
    std::vector<EventListener*> out;
    out.reserve(items.size());
    for (const Item& it : items) {
        it.listener->retain();
        out.push_back(it.listener);
    }
    return out;
}

// --- touches -----------------------------------------------------------------------------

EventDispatcher::TouchScope::TouchScope(EventDispatcher& d, int id, TouchPhase phase,
                                        const Vec2& point)
    : d(d) {
    // The depth rises before the observer runs, and only the step from 0 to 1 is reported. A touch
    // dispatched from a touch call-back finds depth 1 and stays silent, while one dispatched from
    // a key call-back outside any touch is reported, because dispatchKey() opens no scope.
    if (d.touchDepth_++ == 0 && d.touchObserver_) d.touchObserver_(id, phase, point);
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& point) {
    TouchScope scope(*this, id, TouchPhase::Began, point);
    if (touches_.count(id)) endTouch(id, point, true);  // a lost release: cancel the old one
    Touch* touch = Touch::create(id, point);
    touch->retain();  // the active-touch table's reference
    ActiveTouch& active = touches_[id];
    active.touch = touch;

    ++dispatching_;
    std::vector<EventListener*> list =
        ordered(static_cast<int>(EventListener::Type::TouchOneByOne));
    Releaser releaser{list};
    Event event(Event::Type::Touch);
    event.setTouchPhase(Event::TouchPhase::Began);
    std::vector<EventListener*> claimants;
    for (EventListener* l : list) {
        if (!canHear(l)) continue;  // an earlier call-back may have changed things
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        // Without a began call-back a listener cannot claim, so it gets no later phase either.
        if (!t->onTouchBegan) continue;
        event.setCurrentTarget(l->node_);
        if (t->onTouchBegan(touch, &event)) {
            // The claim is recorded before the stop check below, so a listener that both returns
            // true and stops the event still owns the touch. This second reference outlives the
            // snapshot's.
            l->retain();
            claimants.push_back(l);
            if (t->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    --dispatching_;
    auto it = touches_.find(id);
    // The call-backs may have ended this touch or begun another under the same id, so the claims
    // join the table only if the entry still holds this very touch.
    if (it != touches_.end() && it->second.touch == touch) {
        auto& c = it->second.claimants;
        c.insert(c.end(), claimants.begin(), claimants.end());
    } else {
        for (EventListener* l : claimants) l->release();  // the touch ended inside a call-back
    }
    purgeRemoved();
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& point) {
    TouchScope scope(*this, id, TouchPhase::Moved, point);
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    Touch* touch = it->second.touch;
    // A call-back may end this touch, which erases the entry and drops its reference; the extra
    // retain and the copied claimant list keep the walk valid.
    touch->retain();
    touch->moveTo(point);
    ++dispatching_;
    std::vector<EventListener*> list = it->second.claimants;
    for (EventListener* l : list) l->retain();
    Releaser releaser{list};
    Event event(Event::Type::Touch);
    event.setTouchPhase(Event::TouchPhase::Moved);
    for (EventListener* l : list) {
        // Only registration and the enabled flag count here: a claimant that was paused or hidden
        // after the began still gets the touch's later phases.
        if (!l->registered_ || !l->enabled_) continue;
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        if (!t->onTouchMoved) continue;
        event.setCurrentTarget(l->node_);
        t->onTouchMoved(touch, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    touch->release();
    purgeRemoved();
}

void EventDispatcher::endTouch(int id, const Vec2& point, bool cancelled) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // The entry leaves the table before the call-backs run, so ending the same id again from
    // inside one finds nothing, and a new began for it starts afresh. The claimants' references
    // move along and are dropped by the Releaser.
    ActiveTouch active = std::move(it->second);
    touches_.erase(it);
    active.touch->moveTo(point);
    ++dispatching_;
    Releaser releaser{active.claimants};
    Event event(Event::Type::Touch);
    event.setTouchPhase(cancelled ? Event::TouchPhase::Cancelled : Event::TouchPhase::Ended);
    for (EventListener* l : active.claimants) {
        if (!l->registered_ || !l->enabled_) continue;
        auto* t = static_cast<EventListenerTouchOneByOne*>(l);
        auto& fn = cancelled ? t->onTouchCancelled : t->onTouchEnded;
        if (!fn) continue;
        event.setCurrentTarget(l->node_);
        fn(active.touch, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    active.touch->release();
    purgeRemoved();
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& point) {
    TouchScope scope(*this, id, TouchPhase::Ended, point);
    endTouch(id, point, false);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& point) {
    TouchScope scope(*this, id, TouchPhase::Cancelled, point);
    endTouch(id, point, true);
}

// --- keys ------------------------------------------------------------------------------------

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    ++dispatching_;
    // Keys are not claimed: a press and its release are each ordered anew, so the release can
    // reach other listeners than the press did if the scene changed in between.
    std::vector<EventListener*> list = ordered(static_cast<int>(EventListener::Type::Keyboard));
    Releaser releaser{list};
    Event event(Event::Type::Keyboard);
    event.setKey(key, pressed);
    for (EventListener* l : list) {
        if (!canHear(l)) continue;
        auto* k = static_cast<EventListenerKeyboard*>(l);
        auto& fn = pressed ? k->onKeyPressed : k->onKeyReleased;
        if (!fn) continue;
        event.setCurrentTarget(l->node_);
        fn(key, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    purgeRemoved();
}

}  // namespace eng
