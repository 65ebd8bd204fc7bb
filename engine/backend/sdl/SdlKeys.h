#pragma once
// SDL key codes to the engine's KeyCode (None for keys the engine does not report).

#include <SDL.h>

#include "engine/input/KeyCode.h"

namespace eng {

KeyCode keyCodeFromSdl(SDL_Keycode key);

}  // namespace eng
