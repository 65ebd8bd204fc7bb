#pragma once
// Where the loading screens lead, one function per target, so each screen
// that is still to come is wired in exactly one place. Each replaces the
// running scene (no transition); a target that cannot be built is logged and
// the screen stays.

namespace eng {
class Scene;
}

namespace LoadTargets {

/// The main-menu loading screen (after login, registration or the tutorial).
void goToMainLoading();
/// The main menu.
void goToMainMenu();
/// The tutorial run.
void goToTutorial();
/// The ready screen.
void goToReadyScreen();
/// The run scene of GkInfo's chapter and stage.
void goToRun();

/// Replaces the running scene by `scene`; logs `what` and stays when null.
void replaceWith(eng::Scene* scene, const char* what);

}  // namespace LoadTargets
