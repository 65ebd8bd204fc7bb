#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"

namespace eng {

struct ActionManager::Entry {
    Node* target = nullptr;
    std::vector<Action*> actions;  // null = removed, compacted by purge()
    bool paused = false;
    bool hasHoles = false;
    bool dead = false;  // target forgotten (no longer in byTarget_)
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    purge();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        e = new Entry();
        e->target = target;
        e->paused = paused;
        entries_.push_back(e);
        byTarget_.emplace(target, e);
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Stops and drops the action at `index`. The release waits for releasePending(): the
// action may be the one currently stepping, and releasing it may destroy
// nodes (owned by its call-back) that remove their own actions re-entrantly.
void ActionManager::detach(Entry* e, size_t index) {
    Action* a = e->actions[index];
    if (!a) return;
    e->actions[index] = nullptr;
    e->hasHoles = true;
    needsPurge_ = true;
    a->stop();
    releaseLater_.push_back(a);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Node* target = action->getOriginalTarget();
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] == action) {
            detach(e, i);
            break;
        }
    }
    releasePending();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            detach(e, i);
            break;
        }
    }
    releasePending();
}

// The target's entry is forgotten at once (a node later made at the same
// address starts afresh); the lists are compacted at the next update.
void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return;
    Entry* e = it->second;
    byTarget_.erase(it);
    e->dead = true;
    needsPurge_ = true;
    for (size_t i = 0; i < e->actions.size(); ++i) detach(e, i);
    releasePending();
}

void ActionManager::removeAllActions() {
    for (size_t k = 0; k < entries_.size(); ++k) {
        Entry* e = entries_[k];
        for (size_t i = 0; i < e->actions.size(); ++i) detach(e, i);
    }
    releasePending();
    purge();
}

void ActionManager::releasePending() {
    if (updating_) return;
    // Releasing may destroy call-backs that own nodes, which remove their own
    // actions and add to the list: keep going until it stays empty.
    while (!releaseLater_.empty()) {
        std::vector<Action*> batch;
        batch.swap(releaseLater_);
        for (Action* a : batch) a->release();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(),
                                             [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    purge();
    updating_ = true;
    const size_t entryCount = entries_.size();
    for (size_t k = 0; k < entryCount; ++k) {
        Entry* e = entries_[k];
        if (e->paused || e->dead) continue;
        const size_t actionCount = e->actions.size();
        for (size_t i = 0; i < actionCount && !e->paused && !e->dead; ++i) {
            Action* a = e->actions[i];
            if (!a) continue;
            a->step(dt);
            // The step may have removed this action (or all of the target's).
            if (e->actions[i] == a && a->isDone()) detach(e, i);
        }
    }
    updating_ = false;
    releasePending();
}

void ActionManager::purge() {
    if (updating_) return;
    releasePending();
    if (!needsPurge_) return;
    needsPurge_ = false;
    size_t out = 0;
    for (size_t k = 0; k < entries_.size(); ++k) {
        Entry* e = entries_[k];
        if (e->hasHoles) {
            e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr),
                             e->actions.end());
            e->hasHoles = false;
        }
        if (e->dead || e->actions.empty()) {
            if (!e->dead) byTarget_.erase(e->target);
            delete e;
            continue;
        }
        entries_[out++] = e;
    }
    entries_.resize(out);
}

}  // namespace eng
