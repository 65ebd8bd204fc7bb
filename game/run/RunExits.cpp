#include "game/run/RunExits.h"

#include "game/data/GkInfo.h"
#include "game/data/RunState.h"
#include "game/screens/LevelRoleScreens.h"
#include "game/screens/ScreenExits.h"

namespace RunExits {
namespace {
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
