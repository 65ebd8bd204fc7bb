#pragma once
// Work a thread does only when nothing else wants the CPU (checks, caches
// filled ahead of need): the calling thread is given the idle scheduling class
// where the system has one (Linux: SCHED_IDLE), so on a busy or single core it
// never delays the frames. Whoever needs the result must not simply wait for
// such a thread on a loaded machine: it can be starved for seconds.

namespace eng {

/// Lowers the calling thread to idle priority; false when the system refused.
bool runThisThreadOnlyWhenIdle();

}  // namespace eng
