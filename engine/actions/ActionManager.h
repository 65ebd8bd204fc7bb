#pragma once
// ActionManager: runs the actions of every node, one step per frame.
// The director calls update(dt) after the scheduler. Actions are retained
// while they run and released when they finish or are removed. Adding or
// removing actions from inside an action's step or a call-back is safe.

#include <cstddef>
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

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry;
    std::vector<Entry*> entries_;
    bool updating_ = false;
    void purge();
};

}  // namespace eng
