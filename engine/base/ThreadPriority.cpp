#include "engine/base/ThreadPriority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace eng {

bool lowerThisThreadPriority() {
#if defined(__linux__)
    // On Linux a nice value belongs to the thread named by its id.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, tid, 19) == 0;
#else
    return false;
#endif
}

}  // namespace eng
