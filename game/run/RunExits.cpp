#include "game/run/RunExits.h"

#include "game/data/GkInfo.h"
#include "game/data/RunState.h"
#include "game/screens/LevelRoleScreens.h"
#include "game/screens/ScreenExits.h"

namespace RunExits {
namespace {
std::function<bool()> watchAvailable;
std::function<void()> watchStart;
std::function<void()> watchLeave;

/// A stage of the player's own files is played once: whatever leads out of
/// it goes on into the game's own stages.
void endPractice() {
    RunState::instance.customMaps.clear();
}
}  // namespace

void openReadyLoading() {
    endPractice();
    // An endless run draws its theme anew, as the main menu's door does.
    if (GkInfo::currentDGk < 0) {
        GkInfo::currentDGk = -1;
        GkInfo::currentXGK = -1;
    }
    ScreenExits::openReadyLoading();
}

void openLevelSelect() {
    endPractice();
    // GkInfo keeps the chapter just played: the level select opens its stages.
    LevelRoleScreens::openLevelSelect();
}

}  // namespace RunExits

namespace RunExits {

void setWatch(std::function<bool()> available, std::function<void()> start) {
    watchAvailable = std::move(available);
    watchStart = std::move(start);
}

bool canWatch() {
    return watchAvailable && watchStart && watchAvailable();
}

void watchLastRun() {
    // A copy: the watch replaces the scene whose button called this.
    if (!canWatch()) return;
    std::function<void()> start = watchStart;
    start();
}

void setLeaveWatched(std::function<void()> leave) {
    watchLeave = std::move(leave);
}

void leaveWatched() {
    if (!watchLeave) return;
    std::function<void()> leave = watchLeave;
    leave();
}

}  // namespace RunExits
