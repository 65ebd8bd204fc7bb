#pragma once
// The game-speed assist: the run's logic runs on `percent` of the frames,
// evenly spread (the first frame runs; at 80 % four of every five do). On
// a frame it skips, every node of the run's scene has its timers, update
// and actions held for that frame; input still arrives (what it changes
// acts on the next frame that runs). The step length never changes, so a
// run at any speed plays the same logic ticks in the same order.
//
// The pace lives on its own scheduler entry, ahead of every node's. Nodes
// that were paused before a held frame stay paused after it. Main thread.

#include <vector>

namespace eng {
class Node;
}

class RunPace {
public:
    /// Paces the scene holding `node` (a node of the run scene); 100 = no pacing.
    RunPace(eng::Node* node, int percent);
    ~RunPace();
    RunPace(const RunPace&) = delete;
    RunPace& operator=(const RunPace&) = delete;

    /// Frames seen and frames the run's logic ran on.
    long framesSeen() const { return seen; }
    long framesRun() const { return ran; }

private:
    void beginFrame();
    void hold(eng::Node* node);
    void release();

    eng::Node* owner;  ///< not owned: the pace is a member of the run scene's layer
    int percent;
    int credit;
    long seen = 0;
    long ran = 0;
    std::vector<eng::Node*> held;  ///< nodes held this frame (alive: released next frame)
};
