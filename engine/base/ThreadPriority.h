#pragma once
// Work a thread does ahead of need (checks, caches filled before they are
// asked for): the calling thread gets the lowest ordinary priority (Linux:
// nice 19), so on a busy or single core it takes almost no CPU the frames
// want. It is never starved outright (unlike an idle scheduling class), so a
// thread that waits for it (a join, a lock it holds a moment) is not stuck.

namespace eng {

/// Lowers the calling thread to the lowest ordinary priority; false when refused.
bool lowerThisThreadPriority();

}  // namespace eng
