#pragma once
// "Watch" on the results screens: the run just finished, played again from
// its replay in the window with the normal HUD, then back to the results
// screen it was started from, as it was (nothing of it is built again, so
// nothing is credited twice). Escape leaves the watched run early. The daily
// board's runs are watched the same way, from their downloaded replays, and
// come back to the board; one that cannot be played says so.
//
// The watched run plays on what the run started with (ReplayStartState); the
// profile values and settings it overwrites are put back afterwards.

namespace RunWatch {

/// Offers the watch to the results screens (RunExits::setWatch) and to the
/// daily board (RankLayer::setWatchHandler). At launch.
void install();

}  // namespace RunWatch
