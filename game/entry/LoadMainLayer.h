#pragma once
// The loading screen before the main menu (after login or registration,
// after the tutorial, when leaving the ready screen or the level select).
// Loads the nian1 and pet armatures at once, the chazimo and doubi armatures
// and fourteen menu atlases asynchronously (16 items; the bar is full after
// 15). On the stage it plays "musicZJM", drops unused textures and, unless
// the ranking was loaded before, asks for it from a worker thread; a "getrank"
// with no pending error marks the ranking as loaded. When full it leads to the
// tutorial until it was finished or skipped once (the int "xsyd" is below
// StorageKeys::kXsydDone; the tutorial sets it), else to the main menu.

#include "game/entry/BaseLoadLayer.h"

class LoadMainLayer : public BaseLoadLayer {
public:
    static constexpr int kItemCount = 15;

    /// Callers put it into a new scene.
    static LoadMainLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void jumpScene(float dt) override;
    const char* getPath(int width, int height) const override;

private:
    void onGetRank();
};
