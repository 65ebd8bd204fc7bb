/*
 * Skips frames by pausing the whole node tree for one frame at a time. Each frame first wakes what
 * the last one held, then adds to a credit that decides between running and holding.
 */
#include "game/run/RunPace.h"

#include <climits>

#include "engine/actions/ActionManager.h"
#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

RunPace::RunPace(eng::Node* node, int pace) : owner(node), percent(pace), credit(100 - pace) {
    if (percent >= 100 || percent <= 0) return;
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(this, INT_MIN, false,
                                                                 [this](float) { beginFrame(); });
}

RunPace::~RunPace() {
    release();
    eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void RunPace::beginFrame() {
    // Must come first: nodes still held would look to hold() as if the game had paused them.
    release();
    ++seen;
    credit += percent;
    // At 80 the credit starts at 20: frame 1 reaches 100 and runs, frame 2 has 80 and is held,
    // frames 3 to 6 run.
    if (credit >= 100) {
        credit -= 100;
        ++ran;
        return;
    }
    eng::Node* root = owner;
    while (root && root->getParent()) root = root->getParent();
    if (root) hold(root);
}

void RunPace::hold(eng::Node* node) {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    eng::ActionManager* actions = eng::Director::getInstance()->getActionManager();
    // Nodes paused already are not recorded, so release() will not wake them.
    if (!scheduler->isTargetPaused(node) && !actions->isTargetPaused(node)) {
        scheduler->pauseTarget(node);
        actions->pauseTarget(node);
        node->retain();  // a node removed meanwhile is still released safely
        held.push_back(node);
    }
    for (eng::Node* child : node->getChildren()) hold(child);
}

void RunPace::release() {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    eng::ActionManager* actions = eng::Director::getInstance()->getActionManager();
    for (eng::Node* node : held) {
        scheduler->resumeTarget(node);
        actions->resumeTarget(node);
        node->release();
    }
    held.clear();
}
