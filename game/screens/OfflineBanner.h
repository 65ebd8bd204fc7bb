#pragma once
// The strip that tells the player the game is offline: the server cannot be
// reached, the profile shown is the last one it sent, and runs are credited
// once it is back. Shown while HttpNet::isOffline() (checked every frame), on
// the screens that can be played offline: the main menu, the ready screen and
// the run. Its size is fixed (kSize) so each screen places it where nothing
// else is.

#include "engine/base/Types.h"

namespace eng {
class Node;
}

namespace OfflineBanner {

inline constexpr const char* kText = "离线游戏中:成绩将在联网后记入";
inline constexpr int kTag = 7301;
inline const eng::Size kSize(400, 40);

/// Adds the banner to `parent` centred on `centre` (design px, origin at the
/// bottom left), above its other children at `z`. Returns it (hidden while
/// online), or null when it could not be built.
eng::Node* attach(eng::Node* parent, eng::Vec2 centre, int z);

}  // namespace OfflineBanner
