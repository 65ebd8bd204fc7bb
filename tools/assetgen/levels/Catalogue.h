// Every ring the game plays: the seventeen stages, the endless sequences,
// the bonus segments and the tutorial, designed in memory.
#pragma once

#include <memory>
#include <vector>

#include "tools/assetgen/levels/Designer.h"

namespace assetgen::levels {

struct Catalogue {
    // chapters[c][s]: stage s + 1 of chapter c + 1.
    std::vector<std::vector<std::unique_ptr<RingDesign>>> chapters;
    // themes[t][q]: endless sequence q + 1 of theme t + 1.
    std::vector<std::vector<std::unique_ptr<RingDesign>>> themes;
    RingDesign bonus;
    RingDesign tutorial;
};

/** Designs everything (deterministic: every ring has its own fixed seed). */
std::unique_ptr<Catalogue> designCatalogue();

}  // namespace assetgen::levels
