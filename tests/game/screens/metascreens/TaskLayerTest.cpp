// The task pop-up: titles, percentages and stamps by task state, what a tap
// on a row sends, and the panel's touch rules.

#include "engine/base/WorkerThreads.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/TaskInfo.h"
#include "game/data/User.h"
#include "game/screens/MainLayer.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/TaskLayer.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
// Builds one task record. The reward is derived from the id, so task 12 is worth 120.
TaskInfo task(int id, int staMethods, const char* field, int current, int need, int state,
              int isget) {
    TaskInfo t;
    t.setTask_id(id);
    t.setSta_methods(staMethods);
    t.setJudged_field(field);
    t.setCurrent_n(current);
    t.setNeed_n(need);
    t.setState(state);
    t.setIsget(isget);
    t.setReward(10 * id);
    return t;
}

class TaskLayerTest : public ScreenFixture {
protected:
    void build() {
        // State and isget together give the three cases: state 1 is still running, while state 0
        // is finished and isget 1 then tells a waiting reward from a collected one.
        GameGlobal::getInstance()->user->taskList = {
            task(11, 1, "jump", 3, 10, 1, 0),        // running
            task(12, 0, "jingbi", 10, 10, 0, 1),     // reward waiting
            task(13, 1, "distance", 500, 500, 0, 0)  // collected
        };
        GameGlobal::getInstance()->user->setlibao(false);  // no gift pack on entry
        ScreenExits::loadMainAtlases();
        runScene(MainLayer::createScene());
        main = MainLayer::MyThis;
        ASSERT_NE(main, nullptr);
        // The pop-up is opened through the menu button, and its pointer is read after that tap, so
        // each test starts with it open.
        tapNode(main->getMenu()->getChildByTag(MainLayer::kTaskTag));
        tasks = TaskLayer::MyThis;
        ASSERT_NE(tasks, nullptr);
    }
    // Rows are tagged in list order, so row 1 is task 12, the one with a waiting reward.
    eng::Node* row(int i) const {
        return tasks->getPanel()->getChildByTag(TaskLayer::kFirstRowTag + i);
    }
    std::string percent(int i) const {
        return ScreenWidgets::getText(row(i)->getChildByTag(TaskLayer::kPercentTag));
    }
    bool stampShown(int i) const {
        return row(i)->getChildByTag(TaskLayer::kStampTag)->isVisible();
    }
    // Joining the workers before counting makes a count of 0 meaningful, since no request can
    // still be on its way.
    size_t sentOnceWorkersEnd() {
        eng::WorkerThreads::shared().joinAll();
        std::lock_guard<std::mutex> lock(sentMutex);
        return sent.size();
    }
    MainLayer* main = nullptr;
    TaskLayer* tasks = nullptr;
};
}  // namespace

// A counting method of 1 gives the single-run prefix and 0 the running-total prefix. A field
// without a known word, such as "flying" or an empty one, leaves the prefix standing alone.
TEST(TaskTitles, PrefixByCountingAndWordByAction) {
    struct Case {
        int staMethods;
        const char* field;
        const char* title;
    } cases[] = {
        {1, "jump", "单局跳跃"},
        {0, "distance", "累计距离"},
        {0, "props", "累计使用道具"},
        {1, "kill_monster", "单局杀怪"},
        {0, "shuitong", "累计使用水桶"},
        {1, "flying", "单局"},
        {0, "", "累计"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskLayer::titleFor(task(1, c.staMethods, c.field, 0, 1, 1, 0)), c.title)
            << c.field;
}

// The fraction is cut off: 1 of 3 is 33.3 and gives 33. A maximum of 0 counts as complete and
// gives 100, so no division by zero reaches the text.
TEST(TaskTitles, PercentIsTheWholePart) {
    struct Case {
        float value, maximum;
        int percent;
    } cases[] = {{3, 10, 30}, {10, 10, 100}, {1, 3, 33}, {0, 7, 0}, {0, 0, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(TaskLayer::percentOf(c.value, c.maximum), c.percent)
            << c.value << "/" << c.maximum;
}

TEST_F(TaskLayerTest, RowsShowProgressAndStampsByState) {
    build();
    EXPECT_TRUE(tasks->isVisible());
    EXPECT_FALSE(main->isTouchOpen());
    EXPECT_EQ(percent(0), "30");
    EXPECT_FALSE(stampShown(0));
    EXPECT_EQ(percent(1), "100");
    // The stamp marks a finished task, so it shows both for the waiting reward and for the
    // collected one.
    EXPECT_TRUE(stampShown(1));
    EXPECT_EQ(percent(2), "100");
    EXPECT_TRUE(stampShown(2));
}

TEST_F(TaskLayerTest, TappingAWaitingRewardSendsEachTimeAndChangesNothingLocally) {
    build();
    // Two taps must give two requests: sending neither locks the row nor marks the task as
    // collected.
    tapNode(row(1));
    tapNode(row(1));
    const auto requests = waitForRequests(2);
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.second, "TaskReward");
        EXPECT_NE(r.first.find("&task_id=12"), std::string::npos) << r.first;
    }
    // The local record still says that the reward is waiting, because sending alone must not
    // change it.
    const TaskInfo& t = GameGlobal::getInstance()->user->taskList[1];
    EXPECT_EQ(t.getIsget(), 1);
    EXPECT_EQ(t.getState(), 0);
    EXPECT_TRUE(tasks->isVisible());
}

TEST_F(TaskLayerTest, RunningAndCollectedTasksSendNothing) {
    build();
    // Covers the two other states: task 11 is unfinished and task 13 is already paid out.
    tapNode(row(0));
    tapNode(row(2));
    EXPECT_EQ(sentOnceWorkersEnd(), 0u);
    EXPECT_TRUE(tasks->isVisible());
}

TEST_F(TaskLayerTest, BetweenRowsStaysOpenOutsideCloses) {
    build();
    const eng::Node* first = row(0);
    // A point 10 units below the lower edge of the first row: half the row's height down from its
    // position, then 10 more. It is in panel coordinates, so it is converted to world space before
    // the tap.
    const eng::Vec2 gap(first->getPositionX(),
                        first->getPositionY() - first->getContentSize().height / 2 - 10);
    tap(tasks->getPanel()->convertToWorldSpace(gap));
    EXPECT_TRUE(tasks->isVisible());
    EXPECT_EQ(sentOnceWorkersEnd(), 0u);
    tap(eng::Vec2(5, 5));
    EXPECT_FALSE(tasks->isVisible());
    EXPECT_TRUE(main->isTouchOpen());
    // Kept: the button opens the same pop-up again.
    TaskLayer* first_ = tasks;
    tapNode(main->getMenu()->getChildByTag(MainLayer::kTaskTag));
    // Closing just hides the pop-up, so the button must bring back the same object and not create
    // a second one.
    EXPECT_EQ(TaskLayer::MyThis, first_);
    EXPECT_TRUE(first_->isVisible());
}
