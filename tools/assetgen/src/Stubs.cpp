/*
 * Gives these describe functions empty bodies, so calling them registers nothing.
 */
#include "tools/assetgen/src/Catalogue.h"
namespace assetgen {

void describeMenus(Content&) {}
void describeFontsAndParticles(Content&) {}
void describeSounds(Content&) {}
void describeLists(Content&) {}
}  // namespace assetgen
