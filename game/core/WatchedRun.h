#pragma once
// Whether the run being played is a recorded run watched again (a replay).
// Such a run plays by the run's own logic, but it is watched, not credited:
// nothing about it goes to the server (no run ticket, no revive request, no
// report), its results screen pays nothing and changes no best score or
// ranking, and it is not recorded again. Main thread.

namespace WatchedRun {

bool active();
void setActive(bool watching);

}  // namespace WatchedRun
