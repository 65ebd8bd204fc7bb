/*
 * Moves a task's progress on when the counter it watches is reported.
 */
#include "game/data/TaskInfo.h"

#include "game/data/TaskKeys.h"

void TaskInfo::applyCount(const std::string& key, int n) {
    if (judged_field != key) return;
    current_n = sta_methods != 0 ? n : current_n + n;
}

void TaskInfo::setPropNumber(int n) {
    applyCount(TaskKeys::kProps, n);
}
