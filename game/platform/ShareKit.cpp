/*
 * Holds one process-wide settings object, created on first use, and a start-up that logs once.
 */
#include "game/platform/ShareKit.h"

#include "engine/base/Log.h"

ShareSettings& shareSettings() {
    static ShareSettings settings;
    return settings;
}

void initFenxiang() {
    static bool said = false;
    if (said) return;
    said = true;
    eng::logInfo("initFenxiang: no share kit on this platform, sharing is off");
}
