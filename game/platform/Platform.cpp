/*
 * Holds the one installed platform as a plain, unowned pointer.
 */
#include "game/platform/Platform.h"

namespace {
Platform* installed = nullptr;
}

Platform* Platform::get() {
    return installed;
}

void Platform::install(Platform* platform) {
    installed = platform;
}
