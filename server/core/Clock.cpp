/*
 * Gives the system clock's time as whole seconds, the fraction cut off.
 */
#include "server/core/Clock.h"

#include <chrono>

namespace lumba::server {
int64_t SystemClock::now() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace lumba::server
