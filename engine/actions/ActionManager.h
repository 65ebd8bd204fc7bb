#pragma once
// ActionManager: runs the actions of every node, one step per frame.
// The director calls update(dt) after the scheduler. Actions are retained
// while they run and released when they finish or are removed. Adding or
// removing actions from inside an action's step or a call-back is safe:
// actions added during update() take their first step next frame; removed
// ones are stopped at once and never stepped again.
//
// Order: targets in order of their first action, each target's actions in
// order of adding. A target's paused state is kept while it has actions;
// `addAction(..., paused)` sets it for a target that has none.

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Retains `action` and starts it on `target`.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry;
    std::vector<Entry*> entries_;
    std::unordered_map<const Node*, Entry*> byTarget_;  // lookup only, never iterated
    std::vector<Action*> releaseLater_;                 // removed, released by purge()
    bool updating_ = false;
    bool needsPurge_ = false;

    Entry* find(const Node* target) const;
    void detach(Entry* e, size_t index);
    void releasePending();
    void purge();
};

}  // namespace eng
