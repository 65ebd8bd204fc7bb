#pragma once
// The pet that trails the hero and uses its skill on a timer.
//
// PENDING (pets issue): this is the part the run scene calls today — kind,
// the follow flag, the skill hook and the win shrink. The armature and the
// fourteen skills come with the pets.

#include "engine/scene/Node.h"

class BasePet : public eng::Node {
public:
    bool init() override;

    virtual int getType() const { return type; }
    virtual void setType(int t) { type = t; }
    virtual bool getGenSui() const { return genSui; }
    virtual void setGenSui(bool v) { genSui = v; }
    /// The skill, dispatched on the kind.
    virtual void jineng() {}
    /// The pet's part in a won stage: it shrinks away with the hero.
    virtual void shengli();

    BasePet() = default;

private:
    int type = 0;
    bool genSui = true;
};
