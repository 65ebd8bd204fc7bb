#pragma once
// Loads, synchronously, what a run needs before its scene is built: the
// actors' armature files and the run atlases (the run loading screen's list).

namespace RunPreload {

/// Returns false (each failure logged) when something could not be loaded;
/// the run still builds with what loaded.
bool loadRunContent();

}  // namespace RunPreload
