#include "game/screens/ScreenSound.h"

#include "game/services/Music.h"
#include "game/services/SoundNames.h"

namespace ScreenSound {

void press() {
    Music::getInstance()->playYxMusic(SoundNames::kBuy);
}

}  // namespace ScreenSound
