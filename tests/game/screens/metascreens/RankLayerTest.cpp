// The ranking: countdown text, medals and names by place, the one-time reward
// pop-up that holds the ranking open until OK, and the table following the
// ranking notifications.
#include <thread>

#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/RankInfo.h"
#include "game/data/User.h"
#include "game/net/DailyChallenge.h"
#include "game/screens/MainLayer.h"
#include "game/screens/RankLayer.h"
#include "game/screens/RankPrizeLayer.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/TextButtons.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
// The remainder keeps the head icon within 0 to 11 for large places too; place 1200 gives icon 0.
RankInfo row(const char* name, int place, int score) {
    RankInfo r;
    r.setName(name);
    r.setDayly_rank(place);
    r.setDayly_fraction(score);
    r.setHeadIcon(place % 12);
    return r;
}

class RankLayerTest : public ScreenFixture {
protected:
    // Fills the shared ranking and user before the scene is created, since the layers read them
    // while being built. Passing 0 leaves a reward waiting and brings up the reward pop-up;
    // passing 1 does not.
    void build(int rankPrize) {
        GameGlobal* g = GameGlobal::getInstance();
        // The own entry comes first in the list and has the same place and score as B. Its name
        // differs from the nickname set below, so a test can tell which of the two is shown.
        RankInfo own = row("server-name", 2, 300);
        // These two amounts are what the reward pop-up later shows in its gold and diamond boxes.
        own.setMoney(500);
        own.setCoin(30);
        g->rankInfos = {own,
                        row("A", 1, 900),
                        row("B", 2, 300),
                        row("C", 3, 250),
                        row("D", 4, 80),
                        row("E", 1200, 5)};
        g->user->setNick("我的名字");
        g->user->setlibao(false);  // no gift pack on entry
        g->user->setRank_Prize(rankPrize);
        ScreenExits::loadMainAtlases();
        runScene(MainLayer::createScene());
        main = MainLayer::MyThis;
        ASSERT_NE(main, nullptr);
        // The ranking is already there once the main scene runs, hidden until the board is tapped.
        // It is fetched again in each build because each one creates a new scene.
        rank = RankLayer::MyThis;
        ASSERT_NE(rank, nullptr);
        EXPECT_FALSE(rank->isVisible()) << "the ranking starts closed";
    }
    void open() { tapNode(main->getBoard()); }
    // Walks from the table cell to its frame and then to the tagged part. It gives null when the
    // table holds no cell for that row or the frame is missing.
    eng::Node* cellPart(int r, int tag) const {
        eng::Node* cell = rank->getTable()->cellAtIndex(r);
        if (!cell) return nullptr;
        eng::Node* frame = cell->getChildByTag(RankLayer::kRowTag);
        return frame ? frame->getChildByTag(tag) : nullptr;
    }
    // The close button is found by position, as the first child of the panel's menu, so reordering
    // that menu would change what the tests tap.
    eng::Node* closeButton() const {
        return rank->getPanel()->getChildByTag(PopupLayer::kMenuTag)->getChildren().front();
    }
    MainLayer* main = nullptr;
    RankLayer* rank = nullptr;
};
}  // namespace

// Minutes are not folded into hours, so 7200 seconds read 120:00. 65 seconds split into 1 and 5,
// each padded to two digits, and a negative time shows as 00:00.
TEST(RankTexts, CountdownAndMedals) {
    struct Time {
        int seconds;
        const char* text;
    } times[] = {{3599, "59:59"}, {7200, "120:00"}, {65, "01:05"}, {0, "00:00"}, {-4, "00:00"}};
    for (const Time& t : times) EXPECT_EQ(RankLayer::countdownText(t.seconds), t.text);
    EXPECT_EQ(RankLayer::getTimeFormat(9), "09");
    EXPECT_EQ(RankLayer::getTimeFormat(10), "10");

    // Rows 1 to 3 take their medal from the row number, whatever the own place is. Row 0 is the
    // own entry and gets a medal just for first place: own place 1 gives no1.png, own place 2
    // gives none. From row 4 on there is no medal, even when the own place is 1.
    struct Medal {
        int row, ownPlace;
        const char* medal;
    } medals[] = {{1, 7, "no1.png"}, {2, 7, "no2.png"}, {3, 7, "no3.png"}, {0, 1, "no1.png"},
                  {0, 2, ""},        {4, 1, ""},        {9, 9, ""}};
    for (const Medal& m : medals)
        EXPECT_EQ(RankLayer::medalFor(m.row, m.ownPlace), m.medal) << m.row << "/" << m.ownPlace;
}

TEST_F(RankLayerTest, RowsShowNamesPlacesAndTheCountdown) {
    build(1);
    open();
    EXPECT_TRUE(rank->isVisible());
    EXPECT_FALSE(main->isTouchOpen());
    EXPECT_FALSE(rank->getPrizeLayer()->isVisible());
    // The own row on top plus the five ranked players.
    EXPECT_EQ(rank->numberOfCellsInTableView(rank->getTable()), 6);
    // The own row and the other row at the same place both show the nickname.
    EXPECT_EQ(ScreenWidgets::getText(cellPart(0, RankLayer::kNameTag)), "我的名字");
    EXPECT_EQ(ScreenWidgets::getText(cellPart(1, RankLayer::kNameTag)), "A");
    EXPECT_EQ(ScreenWidgets::getText(cellPart(2, RankLayer::kNameTag)), "我的名字");
    EXPECT_EQ(ScreenWidgets::getText(cellPart(3, RankLayer::kNameTag)), "C");
    EXPECT_EQ(ScreenWidgets::getText(cellPart(1, RankLayer::kScoreTag)), "900");
    // The own row sits at index 0 but shows its real place, 2, so the text comes from the entry
    // and not from the row number.
    EXPECT_EQ(ScreenWidgets::getText(cellPart(0, RankLayer::kPlaceTag)), "2");
    EXPECT_EQ(ScreenWidgets::getText(cellPart(4, RankLayer::kPlaceTag)), "4");

    // The seconds must be stored before the notification goes out: it carries no value here, so
    // the label can only take them from the shared state. The notification names must match the
    // spelling the layer listens for, "chang" included.
    GameGlobal::getInstance()->setRankcd(3599);
    eng::NotificationCenter::getInstance()->postNotification("chang_rank_time");
    EXPECT_EQ(ScreenWidgets::getText(rank->getTimeLabel()), "59:59");

    // A new ranking arrives: the table follows it.
    GameGlobal::getInstance()->rankInfos.resize(2);
    eng::NotificationCenter::getInstance()->postNotification("chang_rank");
    // Two entries remain, the own row and A. One other player is enough to keep the empty text
    // hidden.
    EXPECT_EQ(rank->getTable()->getVisibleIndices(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(rank->getEmptyLabel()->isVisible());

    // Nobody has a score yet: the own row says it has no place, and the board says it is empty.
    GameGlobal::getInstance()->rankInfos.resize(1);
    // A place of 0 means unranked, and the label shows the unranked text instead of the number.
    GameGlobal::getInstance()->rankInfos[0].setDayly_rank(0);
    eng::NotificationCenter::getInstance()->postNotification("chang_rank");
    EXPECT_EQ(ScreenWidgets::getText(cellPart(0, RankLayer::kPlaceTag)), RankLayer::kUnranked);
    EXPECT_TRUE(rank->getEmptyLabel()->isVisible());

    tapNode(closeButton());
    EXPECT_FALSE(rank->isVisible());
    // While the ranking is open the main layer takes no touches; closing has to give them back.
    EXPECT_TRUE(main->isTouchOpen());
}

TEST_F(RankLayerTest, WaitingRewardHoldsTheRankingOpenUntilOk) {
    build(0);
    // The waiting mark is overwritten with -1 while the scene is built, before the ranking is
    // opened, so building it again would not show the reward a second time.
    EXPECT_EQ(GameGlobal::getInstance()->user->getRank_Prize(), -1) << "shown only once";
    RankPrizeLayer* prize = rank->getPrizeLayer();
    ASSERT_NE(prize, nullptr);
    EXPECT_TRUE(prize->isVisible());
    eng::Node* gold = prize->getChildByTag(RankPrizeLayer::kGoldBoxTag);
    eng::Node* diamonds = prize->getChildByTag(RankPrizeLayer::kDiamondBoxTag);
    EXPECT_EQ(ScreenWidgets::getText(gold->getChildByTag(RankPrizeLayer::kNumberTag)), "500");
    EXPECT_EQ(ScreenWidgets::getText(diamonds->getChildByTag(RankPrizeLayer::kNumberTag)), "30");
    // The place is the own entry's, the first in the list, as are the 500 and 30 above.
    EXPECT_EQ(ScreenWidgets::getText(prize->getChildByTag(RankPrizeLayer::kPlaceTag)), "2");

    open();
    step(10);
    // Ten steps in, the stamp is still shrinking towards full size, so its scale must be above 1.
    EXPECT_GT(prize->getChildByTag(RankPrizeLayer::kStampTag)->getScaleX(), 1.f) << "landing";
    step(60);  // landed, and the pop-up shook back to its place
    EXPECT_FLOAT_EQ(prize->getChildByTag(RankPrizeLayer::kStampTag)->getScaleX(), 1.f);
    // The shake moves the pop-up by small float offsets, so its return is checked with a
    // tolerance.
    EXPECT_NEAR(prize->getPositionX(), 0.f, 1e-3);
    // Tries two ways to close, the menu callback and a tap outside the panel. Both must do nothing
    // while the reward is showing, or it would vanish before OK is pressed.
    rank->rank_menu(nullptr);
    tap(eng::Vec2(3, 3));  // outside the panel
    EXPECT_TRUE(rank->isVisible()) << "closed under the reward pop-up";

    // OK sends the reward request and hides the pop-up, but leaves the ranking itself open.
    tapNode(prize->getChildByTag(RankPrizeLayer::kMenuTag)->getChildByTag(RankPrizeLayer::kOkTag));
    const auto requests = waitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second, "RankReward");
    EXPECT_FALSE(prize->isVisible());
    EXPECT_TRUE(rank->isVisible());
    // The same tap that was ignored above now closes the ranking, which shows that the hold ended
    // with the pop-up.
    tap(eng::Vec2(3, 3));
    EXPECT_FALSE(rank->isVisible());
    EXPECT_TRUE(main->isTouchOpen());
}

// Sets the scene up by hand, because build() would fill the ranking. A reward is marked as waiting
// while there is no own entry to take the amounts from, so the layer must cope with an empty list
// and show 0.
TEST_F(RankLayerTest, NoRankingYetShowsAnEmptyTable) {
    GameGlobal::getInstance()->user->setRank_Prize(0);
    GameGlobal::getInstance()->rankInfos.clear();
    GameGlobal::getInstance()->user->setlibao(false);
    ScreenExits::loadMainAtlases();
    runScene(MainLayer::createScene());
    rank = RankLayer::MyThis;
    ASSERT_NE(rank, nullptr);
    tapNode(MainLayer::MyThis->getBoard());
    EXPECT_TRUE(rank->isVisible());
    EXPECT_TRUE(rank->getTable()->getVisibleIndices().empty());
    eng::Node* gold = rank->getPrizeLayer()->getChildByTag(RankPrizeLayer::kGoldBoxTag);
    EXPECT_EQ(ScreenWidgets::getText(gold->getChildByTag(RankPrizeLayer::kNumberTag)), "0");
}

TEST_F(RankLayerTest, TheDailyTabSaysWhatTheNextRunCountsForAndShowsTheDaysBoard) {
    build(1);
    // The challenge is one object shared across tests, so it is cleared first to reach the loading
    // state, and again at the end so that later tests do not inherit this board.
    DailyChallenge::current().reset();
    open();
    tapNode(rank->getDailyTabButton());
    EXPECT_EQ(rank->getTab(), RankLayer::Tab::Daily);
    EXPECT_FALSE(rank->getTable()->isVisible());
    EXPECT_TRUE(rank->getDailyTable()->isVisible());
    // Until the challenge arrives nothing can be started.
    EXPECT_EQ(ScreenWidgets::getText(rank->getDailyLine()), RankLayer::kDailyLoading);
    EXPECT_FALSE(rank->getDailyButton()->isEnabled());

    // The same challenge arrives twice with just the scored value changed. That one value picks
    // both the line and the button text, and the button stays enabled in practice too.
    const struct {
        int scored;
        const char* line;
        const char* button;
    } states[] = {{1, RankLayer::kDailyScored, RankLayer::kDailyStart},
                  {0, RankLayer::kDailyPractice, RankLayer::kDailyPracticeStart}};
    for (const auto& s : states) {
        DailyChallenge::current().challengeArrived(
            {{"day", 20811}, {"theme", 2}, {"sequence", 3}, {"seed", 77}, {"scored", s.scored}});
        // The layer is checked after two steps and not right after the arrival, which gives it
        // frames to pick up the new data.
        step(2);
        EXPECT_EQ(ScreenWidgets::getText(rank->getDailyLine()), s.line);
        EXPECT_EQ(TextButtons::getText(rank->getDailyButton()), s.button);
        EXPECT_TRUE(rank->getDailyButton()->isEnabled());
    }
    EXPECT_FALSE(rank->getEmptyLabel()->isVisible()) << "the board has not come yet";

    // Nobody has played the day's challenge yet: the board says so.
    const eng::Json::Value me = {{"name", "x"},  {"score", 0},   {"place", 0},
                                 {"head_id", 1}, {"assists", 0}, {"run_id", 0}};
    DailyChallenge::current().boardArrived(
        {{"day", 20811}, {"myself", me}, {"ranks", eng::Json::Value::array()}});
    step(2);
    // An empty board that has arrived differs from one that has not: the text stays hidden before
    // the arrival and appears once the list is known to have no players.
    EXPECT_TRUE(rank->getEmptyLabel()->isVisible());
    EXPECT_EQ(ScreenWidgets::getText(rank->getEmptyLabel()), RankLayer::kDailyEmpty);

    // The own entry has place 0 and the name "x", so the checks below can tell whether the top row
    // uses the nickname and the unranked text. One of the two players has an assist and the other
    // has none.
    DailyChallenge::current().boardArrived({{"day", 20811},
                                            {"myself",
                                             {{"name", "x"},
                                              {"score", 0},
                                              {"place", 0},
                                              {"head_id", 1},
                                              {"assists", 0},
                                              {"run_id", 0}}},
                                            {"ranks",
                                             {{{"name", "甲"},
                                               {"score", 950},
                                               {"place", 1},
                                               {"head_id", 2},
                                               {"assists", 1},
                                               {"run_id", 8}},
                                              {{"name", "乙"},
                                               {"score", 400},
                                               {"place", 2},
                                               {"head_id", 3},
                                               {"assists", 0},
                                               {"run_id", 5}}}}});
    step(2);
    eng::TableView* t = rank->getDailyTable();
    // The same walk as cellPart(), but on the daily table, which is separate from the ranking's.
    auto part = [t](int r, int tag) -> eng::Node* {
        eng::Node* cell = t->cellAtIndex(r);
        eng::Node* frame = cell ? cell->getChildByTag(RankLayer::kRowTag) : nullptr;
        return frame ? frame->getChildByTag(tag) : nullptr;
    };
    // Finds the assist mark by comparing the text of each child of the frame. A missing cell or
    // frame counts as unmarked, so a false result alone does not prove that the row exists; the
    // cell count below covers that.
    auto marked = [t](int r) {
        eng::Node* cell = t->cellAtIndex(r);
        eng::Node* frame = cell ? cell->getChildByTag(RankLayer::kRowTag) : nullptr;
        if (!frame) return false;
        for (eng::Node* n : frame->getChildren())
            if (ScreenWidgets::getText(n) == RankLayer::kAssistMark) return true;
        return false;
    };
    // The own row plus the two players, as in the ranking: the own entry is extra and not part of
    // the ranks list.
    ASSERT_EQ(rank->numberOfCellsInTableView(t), 3);
    EXPECT_FALSE(rank->getEmptyLabel()->isVisible());
    EXPECT_EQ(ScreenWidgets::getText(part(0, RankLayer::kNameTag)), "我的名字");
    EXPECT_EQ(ScreenWidgets::getText(part(0, RankLayer::kPlaceTag)), RankLayer::kUnranked);
    EXPECT_EQ(ScreenWidgets::getText(part(1, RankLayer::kNameTag)), "甲");
    EXPECT_EQ(ScreenWidgets::getText(part(1, RankLayer::kScoreTag)), "950");
    EXPECT_EQ(ScreenWidgets::getText(part(2, RankLayer::kScoreTag)), "400");
    // Row 1 has assists 1 and is marked; row 2 and the own row have 0 and are not.
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    EXPECT_FALSE(marked(0));
    // Back to the day's ranking.
    tapNode(rank->getRankingTabButton());
    // Switching back swaps the two tables and also hides the daily start button, which belongs to
    // the other tab.
    EXPECT_TRUE(rank->getTable()->isVisible());
    EXPECT_FALSE(rank->getDailyTable()->isVisible());
    EXPECT_FALSE(rank->getDailyButton()->isVisible());
    DailyChallenge::current().reset();
}
