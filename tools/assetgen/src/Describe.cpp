/*
 * Fills the registry by passing one Content object through each group's describe function in a
 * fixed order.
 */
#include "tools/assetgen/src/Catalogue.h"
#include "tools/assetgen/src/Content.h"

namespace assetgen {

void describeAll(Content& content) {
    describeRun(content);
    describeCharacters(content);
    describeMenus(content);
    describeFontsAndParticles(content);
    describeSounds(content);
    describeLists(content);
}

}  // namespace assetgen
