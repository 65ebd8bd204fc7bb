/*
 * Keeps one process-wide flag, false until setActive(true) is called.
 */
#include "game/core/WatchedRun.h"

namespace WatchedRun {
namespace {
bool watching = false;
}  // namespace

bool active() {
    return watching;
}

void setActive(bool w) {
    watching = w;
}

}  // namespace WatchedRun
