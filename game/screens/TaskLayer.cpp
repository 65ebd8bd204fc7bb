/*
 * Builds a pop-up of up to three task rows and lets the player claim a finished task's reward by
 * touching its row. init() lays out the panel, addRow() turns a record of the profile's taskList
 * into a row, and changeValue() then derives percentages and stamps from the bars. A touch goes
 * through onTouchOutside() to collect(), which checks the record, changes the stamp and starts a
 * worker running sendRequest(). Rows and records are matched by index, so row i must stay the view
 * of taskList[i] while the layer lives.
 */
#include "game/screens/TaskLayer.h"

#include <cstring>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Menu.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/TaskInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/NetRequests.h"
#include "game/net/RequestWorker.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"

namespace {
struct ActionWord {
    const char* field;
    const char* word;
};
constexpr ActionWord kWords[] = {
    {"distance", "距离"},      {"jingbi", "吃金币"},     {"props", "使用道具"},
    {"jump", "跳跃"},          {"kill_monster", "杀怪"}, {"bocai", "使用菠菜"},
    {"xiangjiao", "使用香蕉"}, {"shuitong", "使用水桶"}, {"sprint", "冲刺"},
};
constexpr const char* kSingleRun = "单局";
constexpr const char* kCumulative = "累计";

constexpr float kTitleSize = 20.f;
constexpr float kTargetScale = 0.7f;
constexpr float kRewardIconScale = 0.6f;
constexpr float kRowGap = 20.f;
constexpr float kBarX = 230.f;  ///< left end of the bar on the row
constexpr int kStampZ = 101;
constexpr int kPercentSignZ = 100;

User* profile() {
    return GameGlobal::getInstance()->user;
}

/// Anchors `node` at its left middle and adds it to `row` at (x, y).
void addLeft(eng::Node* row, eng::Node* node, float x, float y, int z = 0, int tag = -1) {
    // Anchoring at the left middle lets callers place the next item at x plus width, whatever the
    // node's height.
    node->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    node->setPosition(x, y);
    row->addChild(node, z, tag);
}

float widthOf(const eng::Node* node) {
    // Content size leaves out the node's own scale, so a picture 50 wide at scale 0.6 counts as 30
    // here.
    return node->getContentSize().width * node->getScaleX();
}
}  // namespace

TaskLayer* TaskLayer::create() {
    return eng::createWith<TaskLayer>();
}

TaskLayer::~TaskLayer() = default;

// A record with sta_methods 1 and the field "jump" yields "单局跳跃"; the first matching entry of
// kWords is used.
std::string TaskLayer::titleFor(const TaskInfo& task) {
    std::string title = task.getSta_methods() != 0 ? kSingleRun : kCumulative;
    const std::string field = task.getJudged_field();
    for (const ActionWord& w : kWords)
        if (field == w.field) return title + w.word;
    return title;
}

int TaskLayer::percentOf(float value, float maximum) {
    // A maximum of 0 or less counts as complete, which also avoids the division by zero.
    if (maximum <= 0.f) return 100;
    // The cast drops the fraction, so 2 of 3 gives 66, not 67. Values above the maximum aren't
    // limited: 6 of 3 gives 200.
    return static_cast<int>(value / maximum * 100.f);
}

bool TaskLayer::init() {
    setScreenName(ScreenNames::kTasks);
    if (!eng::Layer::init()) return false;
    ScreenWidgets::loadAtlas(PopupAssets::kTaskAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kPublicAtlas);

    eng::Menu* menu = buildPanel(PopupAssets::kTaskPanel, PopupAssets::kTaskTitle,
                                 [this](eng::Ref* sender) { Task_menu(sender); });
    if (!menu) return false;
    // The menu's first item gets the tag Task_menu() looks for; without it a press would only play
    // the sound.
    if (eng::Node* close = menu->getChildren().empty() ? nullptr : menu->getChildren().front())
        close->setTag(kCloseTag);

    User* u = profile();
    const size_t tasks = u ? u->taskList.size() : 0;
    if (tasks < static_cast<size_t>(kRows))
        eng::logWarning("TaskLayer: only %zu task records", tasks);
    // A short task list leaves the remaining rows out; the other methods skip a row whose tag they
    // don't find.
    for (int i = 0; i < kRows && static_cast<size_t>(i) < tasks; ++i)
        addRow(i, u->taskList[static_cast<size_t>(i)]);

    if (!initPopup()) return false;
    // addRow() puts "0" and the percent sign at the same x, so this first pass is needed to show
    // the real number and move the sign behind it.
    changeValue(this, 0);
    return true;
}

void TaskLayer::addRow(int i, const TaskInfo& task) {
    eng::Sprite* row = ScreenWidgets::image(PopupAssets::kTaskRow);
    const eng::Size r = row->getContentSize();
    const eng::Size p = panel->getContentSize();
    // With a row 100 high the first centre lies 145 below the panel's top and each further one 120
    // lower (row height plus kRowGap).
    row->setPosition(p.width / 2, p.height - 1.45f * r.height - i * (r.height + kRowGap));
    panel->addChild(row, 0, kFirstRowTag + i);
    const float mid = r.height / 2;

    addLeft(row, ScreenWidgets::image(PopupAssets::kTaskPlate), 20, mid + 20);
    eng::Node* title = ScreenWidgets::systemLabel(titleFor(task), kTitleSize);
    title->setColor(ScreenWidgets::kInkOnLight);
    addLeft(row, title, 20, mid - 5);
    eng::Node* target =
        ScreenWidgets::fontLabel(std::to_string(task.getNeed_n()), ScreenAssets::kNumberFont);
    target->setScale(kTargetScale);
    addLeft(row, target, 20 + widthOf(title) + 4, mid - 5);

    // The bar shows the progress; it never reacts to touches.
    auto* bar = eng::ControlSlider::create(PopupAssets::kTaskTrack, PopupAssets::kTaskFill,
                                           PopupAssets::kTaskThumb);
    float barEnd = kBarX;
    if (bar) {
        // State 0 fills the bar from need_n, whatever current_n says.
        const bool finished = task.getState() == 0;
        bar->setMinimumValue(0);
        bar->setMaximumValue(static_cast<float>(task.getNeed_n()));
        bar->setValue(static_cast<float>(finished ? task.getNeed_n() : task.getCurrent_n()));
        bar->setTouchEnabled(false);
        bar->setEnabled(false);
        addLeft(row, bar, kBarX, mid - 5, 0, kBarTag);
        // Registered after the values are set, so setting them can't run changeValue() on a
        // half-built row.
        bar->setValueChangedCallback([this](eng::ControlSlider* s, float) { changeValue(s, 0); });
        barEnd = kBarX + bar->getContentSize().width;
    }

    eng::Node* percent =
        ScreenWidgets::digits("0", PopupAssets::kTaskPercentFont, PopupAssets::kTaskPercentFontW,
                              PopupAssets::kTaskPercentFontH);
    addLeft(row, percent, barEnd + 10, mid - 5, 0, kPercentTag);
    addLeft(row, ScreenWidgets::image(PopupAssets::kTaskPercentSign), barEnd + 10, mid - 5,
            kPercentSignZ, kPercentSignTag);

    eng::Sprite* icon = ScreenWidgets::image(ScreenAssets::kDiamond);
    icon->setScale(kRewardIconScale);
    addLeft(row, icon, barEnd + 10, mid + 22);
    addLeft(row,
            ScreenWidgets::fontLabel(std::to_string(task.getReward()), ScreenAssets::kNumberFont),
            barEnd + 14 + widthOf(icon), mid + 22);

    const bool waiting = task.getIsget() != 0;
    eng::Sprite* stamp =
        ScreenWidgets::image(waiting ? PopupAssets::kTaskDone : PopupAssets::kTaskTaken);
    stamp->setPosition(r.width - stamp->getContentSize().width / 2 - 15, mid);
    stamp->setVisible(task.getState() == 0);
    row->addChild(stamp, kStampZ, kStampTag);
}

void TaskLayer::changeValue(eng::Ref* /*sender*/, int /*event*/) {
    if (!panel) return;
    for (int i = 0; i < kRows; ++i) {
        eng::Node* row = panel->getChildByTag(kFirstRowTag + i);
        if (!row) continue;
        auto* bar = dynamic_cast<eng::ControlSlider*>(row->getChildByTag(kBarTag));
        eng::Node* percent = row->getChildByTag(kPercentTag);
        eng::Node* sign = row->getChildByTag(kPercentSignTag);
        eng::Node* stamp = row->getChildByTag(kStampTag);
        if (!bar || !percent) continue;
        ScreenWidgets::setText(percent,
                               std::to_string(percentOf(bar->getValue(), bar->getMaximumValue())));
        // The number's width changes with its digits, so the sign is placed again after each new
        // text.
        if (sign) sign->setPositionX(percent->getPositionX() + widthOf(percent));
        if (stamp) stamp->setVisible(bar->getValue() >= bar->getMaximumValue());
    }
}

bool TaskLayer::onTouchOutside(eng::Touch* touch) {
    if (!isVisible() || !panel) return false;
    const eng::Vec2 world = touch->getLocation();
    // The panel's box is in this layer's coordinates and the rows' boxes further down are in the
    // panel's, so the same world point is converted separately for each.
    if (!panel->getBoundingBox().containsPoint(convertToNodeSpace(world))) {
        closeTouch();
        return true;
    }
    for (int i = 0; i < kRows; ++i) {
        eng::Node* row = panel->getChildByTag(kFirstRowTag + i);
        if (!row) continue;
        const eng::Vec2 local = panel->convertToNodeSpace(world);
        if (!row->getBoundingBox().containsPoint(local)) continue;
        collect(i);
        return true;
    }
    return false;
}

void TaskLayer::collect(int i) {
    User* u = profile();
    if (!u || static_cast<size_t>(i) >= u->taskList.size()) return;
    const TaskInfo& task = u->taskList[static_cast<size_t>(i)];
    // Only state 0 with a non-zero isget has a reward waiting; unfinished and collected tasks stop
    // here.
    if (task.getState() != 0 || task.getIsget() == 0) return;
    // Checked before the stamp and the sound, so a tap refused here leaves the row as it was.
    if (ScreenDialogs::refusedOffline()) return;
    eng::Node* row = panel->getChildByTag(kFirstRowTag + i);
    if (auto* stamp = dynamic_cast<eng::Sprite*>(row ? row->getChildByTag(kStampTag) : nullptr))
        ScreenWidgets::show(stamp, PopupAssets::kTaskTaken);
    Music::getInstance()->playYxMusic(SoundNames::kReceive);
    // The id is copied out first, so the worker needs neither this layer nor a reference into
    // taskList.
    const int id = task.getTask_id();
    RequestWorker::start([id] { sendRequest(id); });
}

void TaskLayer::Task_menu(eng::Ref* sender) {
    ScreenSound::press();
    auto* item = dynamic_cast<eng::Node*>(sender);
    if (item && item->getTag() == kCloseTag) closeTouch();
}

void TaskLayer::sendRequest(int task_id) {
    GameGlobal* g = GameGlobal::getInstance();
    if (!g->net || !g->user) return;
    g->net->request(NetRequests::taskReward(g->user->getUid(), g->user->getSkey(), task_id),
                    Endpoint::kTaskReward);
}
