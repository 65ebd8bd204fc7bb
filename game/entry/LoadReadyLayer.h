#pragma once
// The loading screen before the ready screen (from the main menu, the level
// select, the results and the pause panel). On the stage it plays "musicZJM"
// and unloads what the last run used (the effect and obstacle armatures, the
// run and results atlases, every background picture); it loads the ready
// screen's two atlases asynchronously (2 items) and then leads to the ready
// screen. Leaving the stage drops unused textures.

#include "game/entry/BaseLoadLayer.h"

class LoadReadyLayer : public BaseLoadLayer {
public:
    static constexpr int kItemCount = 2;

    static LoadReadyLayer* create();
    /// A new scene holding a new ready loading screen.
    static eng::Scene* createScene();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void jumpScene(float dt) override;
    const char* getPath(int width, int height) const override;
};
