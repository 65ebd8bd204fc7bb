#pragma once
// The daily tasks: three rows (the profile's task records 0 to 2), each with
// its title, target, progress bar, percentage, diamond reward and stamp.
//
// A row by the task's state: `state` non-zero — not finished, the bar at
// `current_n`, no stamp; `state` 0 with `isget` non-zero — finished with the
// reward waiting, the bar full and the stamp "taskok.png" (tap to collect);
// `state` 0 with `isget` 0 — collected, the bar full and the grey stamp.
//
// Touches (the start of a touch, while open): outside the panel closes the
// pop-up; on a row whose reward waits the stamp turns grey, "receive" plays
// and TaskReward is sent on a worker (every such tap sends; the server
// decides); elsewhere in the panel nothing is claimed. The reply (HttpNet)
// marks the task collected and credits the diamonds; nothing here changes the
// profile before it. The rows are built once and show the records as they
// were then.

#include <string>

#include "game/core/LiveInstance.h"
#include "game/screens/PopupLayer.h"

namespace eng {
class Ref;
class Touch;
}  // namespace eng

class TaskInfo;

class TaskLayer : public PopupLayer, public LiveInstance<TaskLayer> {
public:
    static constexpr int kMenuTag = 1;
    static constexpr int kCloseTag = 2;
    /// Panel child tag of row i: kFirstRowTag + i.
    static constexpr int kFirstRowTag = 4;
    static constexpr int kRows = 3;
    // Row child tags.
    static constexpr int kBarTag = 7;
    static constexpr int kPercentTag = 8;
    static constexpr int kStampTag = 9;
    static constexpr int kPercentSignTag = 10;

    static TaskLayer* create();
    bool init() override;
    ~TaskLayer() override;

    /// The close button (tag 2).
    void Task_menu(eng::Ref* sender);
    /// Refreshes every row's percentage and stamp from its bar; the bars'
    /// value-changed handler (`event` is unused).
    void changeValue(eng::Ref* sender, int event);
    /// Sends TaskReward for `task_id` (worker thread).
    static void sendRequest(int task_id);

    /// "单局" (within one run, sta_methods non-zero) or "累计" (cumulative)
    /// followed by the word for the counted action; the prefix alone for an
    /// action without a word.
    static std::string titleFor(const TaskInfo& task);
    /// Whole percent of `value` out of `maximum` (100 when the maximum is 0 or less).
    static int percentOf(float value, float maximum);

    TaskLayer() = default;

protected:
    bool onTouchOutside(eng::Touch* touch) override;

private:
    void addRow(int i, const TaskInfo& task);
    void collect(int i);
};
