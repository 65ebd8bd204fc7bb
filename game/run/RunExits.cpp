#include "game/run/RunExits.h"

#include "game/data/GkInfo.h"
#include "game/screens/LevelRoleScreens.h"
#include "game/screens/ScreenExits.h"

namespace RunExits {

void openReadyLoading() {
    // An endless run draws its theme anew, as the main menu's door does.
    if (GkInfo::currentDGk < 0) {
        GkInfo::currentDGk = -1;
        GkInfo::currentXGK = -1;
    }
    ScreenExits::openReadyLoading();
}

void openLevelSelect() {
    // GkInfo keeps the chapter just played: the level select opens its stages.
    LevelRoleScreens::openLevelSelect();
}

}  // namespace RunExits
