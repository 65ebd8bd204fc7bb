#pragma once
// SDL key codes to the engine's KeyCode (None for keys the engine does not report).

#include <SDL.h>

#include <string>

#include "engine/input/KeyCode.h"

namespace eng {

KeyCode keyCodeFromSdl(SDL_Keycode key);
/// A key by SDL's name for it ("space", "left shift", "return"; any case); None when unknown.
KeyCode keyCodeFromSdlName(const std::string& name);

}  // namespace eng
