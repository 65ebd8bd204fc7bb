#pragma once
// The chaser that runs behind the hero and ends the run if it catches him.
//
// PENDING (chasers issue): this is the part the run scene calls today —
// kind, size, body rectangle, state fields and the per-tick hook qhState().
// The armature, the thirteen states with their motion, respawn, frame events
// and "bianyang" come with the chasers; until then the chaser stands where
// the run scene put it.

#include "engine/scene/Node.h"

class BaseChase : public eng::Node {
public:
    enum ChaseType { kTuFei = 10001, kDouBi = 10002, kChaZiMo = 10003 };

    bool init() override;

    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }
    virtual int getCurrentState() const { return currentState; }
    virtual void setCurrentState(int s) { currentState = s; }
    virtual int getPreState() const { return preState; }
    virtual void setPreState(int s) { preState = s; }
    virtual bool getIsSt() const { return isSt; }
    virtual void setIsSt(bool v) { isSt = v; }

    /// (85 x scaleX, 85 x scaleY).
    virtual eng::Size getSize() const;
    /// getSize centred on the chaser's position.
    virtual eng::Rect getRect() const;
    /// The per-tick update (state dispatch and motion).
    virtual void qhState() {}

    BaseChase() = default;

private:
    int type = kTuFei;
    int currentState = 0;
    int preState = 0;
    bool isSt = false;
};
