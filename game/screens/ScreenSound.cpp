/*
 * Plays the shared press effect through the music singleton, so its sound is chosen in one place.
 */
#include "game/screens/ScreenSound.h"

#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"

namespace ScreenSound {

void press() {
    Music::getInstance()->playYxMusic(SoundNames::kBuy);
}

}  // namespace ScreenSound
