#pragma once
// Shared by the fuzz targets: silence the engine log (bad input is expected).

#include <string>

#include "engine/base/Log.h"

namespace fuzz {

inline void quietOnce() {
    static const bool done = [] {
        eng::setLogQuiet(true);
        return true;
    }();
    (void)done;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
