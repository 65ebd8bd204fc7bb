#pragma once
// One input listener owned by a screen: registered with scene-graph priority
// on the screen's node while the node is on the stage (attach from onEnter,
// detach from onExit), kept alive with the screen, switched on and off by
// the touch gating.

namespace eng {
class EventListener;
class Node;
}  // namespace eng

class ScreenListener {
public:
    ScreenListener() = default;
    ScreenListener(const ScreenListener&) = delete;
    ScreenListener& operator=(const ScreenListener&) = delete;
    ~ScreenListener();

    /// Takes `listener` (retained); replaces any previous one.
    void reset(eng::EventListener* listener);
    eng::EventListener* get() const { return listener; }
    void attach(eng::Node* node);
    void detach();
    void setEnabled(bool on);
    bool isEnabled() const;

private:
    eng::EventListener* listener = nullptr;
};
