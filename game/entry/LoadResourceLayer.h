#pragma once
// The loading screen between the ready screen and the run: loads the run's
// armature files at once, then asynchronously the chapter's backgrounds
// (GkInfo::currentDGk 0 or -1: theme 1, five pictures; 1 or -2: theme 2,
// four; otherwise theme 3, five) and the seven run atlases, and leads to the
// run scene. N = 11 items for theme 2, 12 otherwise. The dots blink while it
// is on the stage; leaving pauses its timers and actions.

#include "game/entry/BaseLoadLayer.h"

class LoadResourceLayer : public BaseLoadLayer {
public:
    static LoadResourceLayer* create();
    /// A new scene holding a new run loading screen.
    static eng::Scene* createScene();
    /// The item count for a chapter value of GkInfo::currentDGk.
    static int itemCountFor(int chapter);
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void jumpScene(float dt) override;
    const char* getPath(int width, int height) const override;

    /// The background loads of the three themes.
    void addGK1();
    void addGK2();
    void addGK3();
};
