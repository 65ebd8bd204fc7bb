#pragma once
// Where the pause panel and the results screens lead. Each screen that does
// not exist yet (the ready screen's loading, the level select) is reached
// through exactly one function here, so wiring it later is one edit.
//
// Until then every exit starts the next run at once: the run starter set by
// the launcher (setRunStarter) or, without one, a new run scene built here
// (loadout emptied). GkInfo says which run: the callers set it first.

#include <functional>

namespace eng {
class Scene;
}

namespace RunExits {

/// Builds the scene of the next run from GkInfo's current values.
using RunStarter = std::function<eng::Scene*()>;
/// Replaces how the next run is built (null restores the default).
void setRunStarter(RunStarter starter);

/// The ready screen through its loading screen (pause panel's leave button,
/// endless results' back button, stage results' next and retry buttons).
/// For now: the run GkInfo names starts (an endless run draws a new theme).
void openReadyLoading();
/// The level select (stage results' back button). For now: the same stage again.
void openLevelSelect();

/// Replaces the running scene by `scene` (no transition); logged and ignored when null.
void replaceWith(eng::Scene* scene);

}  // namespace RunExits
