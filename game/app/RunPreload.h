#pragma once
// Loads, synchronously, what a run needs before its scene is built: the
// actors' armature files and the run atlases (the run loading screen's list).
// Before that, the pictures every run builds can be decoded ahead on spare
// CPUs (while the player is being logged in): the run then takes them ready.

#include <string>
#include <vector>

namespace RunPreload {

/// Returns false (each failure logged) when something could not be loaded;
/// the run still builds with what loaded.
bool loadRunContent();

/// The pictures every run builds, drawn or hidden (the actors' atlases, the
/// run atlases, the HUD's pictures and fonts, the revive panel's diamond
/// shop), roughly in the order the run asks for them. Not the backgrounds:
/// which theme plays is drawn with the run.
std::vector<std::string> runPictures();
/// Starts decoding runPictures() ahead of need (TextureCache::prefetchImages:
/// nothing where the process has one CPU). Main thread, after the search paths.
void prefetchRunPictures();

}  // namespace RunPreload
