#pragma once
// The daily ranking: a vertical table of GameGlobal's ranking rows (row 0 the
// player's own, then the others in their order) with avatar, name, score and
// place, a countdown to the end of the period, and the one-time reward
// pop-up (RankPrizeLayer) over it.
//
// Built hidden by the main menu. The reward pop-up is decided once, at build:
// when the profile's rank_Prize is 0 it is set to -1 and the pop-up is shown
// over the ranking; while it is visible neither the close button nor a tap
// outside the panel closes the ranking.
//
// A row's name is the profile's current nickname whenever its place equals
// the own row's place. Places: rows 1 to 3 carry the medals "no1.png" to
// "no3.png"; row 0 the first medal when its place is 1; every other row its
// place in digits.
//
// A second tab, the daily challenge: the day's board (the own row first,
// then the top runs, an assisted run marked "辅助"), a line that says what
// the next challenge run will be (the day's scored attempt, or practice that
// does not count) and the button that starts it. Opening the tab asks the
// server for the challenge and the board.
//
// Observed while on the stage: "chang_rank_time" (the countdown label),
// "chang_rank" (a new ranking arrived: reload the table), "dailychallenge"
// and "dailyrank" (the challenge tab's line and board) and "runstart" (a
// challenge run may start).

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/TableView.h"
#include "game/core/LiveInstance.h"
#include "game/screens/PopupLayer.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class MenuItemSprite;
class Ref;
class Touch;
}  // namespace eng

class RankPrizeLayer;

class RankLayer : public PopupLayer,
                  public eng::TableViewDataSource,
                  public eng::TableViewDelegate,
                  public LiveInstance<RankLayer> {
public:
    /// Order on the main menu.
    static constexpr int kMainMenuZ = 1001;
    static constexpr int kBackgroundZ = -2;
    static constexpr int kPanelZ = -1;
    static constexpr int kTableZ = 11;
    static constexpr int kLabelZ = 1000;
    static constexpr int kPrizeZ = 1000;
    /// Cell child tags.
    static constexpr int kRowTag = 1000;
    static constexpr int kNameTag = 1001;
    static constexpr int kScoreTag = 1002;
    static constexpr int kPlaceTag = 1003;  ///< the medal or the digits
    static constexpr float kTableWidth = 748.f;
    static constexpr float kTableHeight = 445.f;
    static constexpr float kCellWidth = 744.f;
    static constexpr float kCellHeight = 89.f;

    enum class Tab { Ranking, Daily };
    /// The tabs' texts.
    static constexpr const char* kRankingTab = "今日排行";
    static constexpr const char* kDailyTab = "每日挑战";
    /// The challenge tab's line and button, by what is known of today's attempt.
    static constexpr const char* kDailyLoading = "正在获取今日挑战…";
    static constexpr const char* kDailyScored = "今日挑战:人人同一条路线,第一局计入排名";
    static constexpr const char* kDailyPractice = "今天的计分机会已用完,再玩是练习,不计成绩";
    static constexpr const char* kDailyStart = "开始挑战";
    static constexpr const char* kDailyPracticeStart = "练习一局";
    static constexpr const char* kAssistMark = "辅助";
    static constexpr const char* kUnranked = "未上榜";
    static constexpr const char* kDailyEmpty =
        "今天还没有人完成挑战,来做第一个吧!";  ///< own row without a score this period
    static constexpr const char* kWatchHint = "点一下榜上的成绩,观看这一局的录像";
    static constexpr const char* kReplayMissing = "这一局的录像暂时无法观看";
    /// Plays a downloaded replay of the board (its bytes) in the window. Unset:
    /// the board's rows cannot be watched and say nothing of it.
    using WatchHandler = std::function<void(const std::string& replay)>;
    static void setWatchHandler(WatchHandler handler);
    static constexpr float kDailyTableHeight = 365.f;

    static RankLayer* create();
    bool init() override;
    ~RankLayer() override;

    /// Visible, input on, table reloaded, "closeTouch" posted.
    void startTouch() override;
    /// Close button and tap outside: closes unless the reward pop-up is visible.
    void rank_menu(eng::Ref* sender);
    /// "chang_rank_time": shows GameGlobal::getRankcd() as minutes:seconds.
    void changeTime(eng::Ref* sender);
    /// "chang_rank": reloads the table.
    void changeRank(eng::Ref* sender);
    /// Reloads the rows and shows the empty-ranking line when there are none.
    void reload();
    /// Shows one tab (and asks for the challenge and board when it is the daily one).
    void showTab(Tab tab);
    Tab getTab() const { return tab; }
    /// The challenge tab's button: starts the day's challenge run.
    void startDaily();
    /// "0%d" below 10, else "%d".
    static std::string getTimeFormat(int n);
    /// `seconds` (negative counts as 0) as getTimeFormat(t / 60) ":" getTimeFormat(t % 60).
    static std::string countdownText(int seconds);
    /// The medal of a row ("no1.png" to "no3.png"), or "" when it shows digits.
    static std::string medalFor(int row, int ownPlace);

    // Table data source and delegate.
    eng::Size cellSizeForTable(eng::TableView* table) override;
    eng::TableViewCell* tableCellAtIndex(eng::TableView* table, int idx) override;
    int numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    eng::TableView* getTable() const { return table; }
    eng::TableView* getDailyTable() const { return dailyTable; }
    eng::Node* getDailyLine() const { return dailyLine; }
    eng::MenuItemSprite* getDailyButton() const { return dailyButton; }
    eng::Node* getWatchHint() const { return watchHint; }
    eng::MenuItemSprite* getDailyTabButton() const { return dailyTabButton; }
    eng::MenuItemSprite* getRankingTabButton() const { return rankingTabButton; }
    RankPrizeLayer* getPrizeLayer() const { return prizeLayer; }
    eng::Node* getTimeLabel() const { return timeLabel; }
    /// The line that says the ranking has no rows (shown only then).
    eng::Node* getEmptyLabel() const { return emptyLabel; }

    void onEnter() override;
    void onExit() override;

    RankLayer() = default;

protected:
    void onInputChanged(bool open) override;
    bool onTouchOutside(eng::Touch* touch) override;

private:
    /// One row as the cells show it, from either board.
    struct Shown {
        int headIcon = 0;
        std::string name;
        int score = 0;
        int place = 0;
        bool assists = false;
    };
    std::vector<Shown> shownRows(const eng::TableView* t) const;
    void fillCell(eng::TableViewCell* cell, const std::vector<Shown>& rows, int row);
    bool prizeShowing() const;
    void refreshDaily();
    void onDailyRunStart();
    void onReplayArrived();

    eng::TableView* table = nullptr;  ///< child of the panel
    eng::TableView* dailyTable = nullptr;
    eng::Node* dailyLine = nullptr;
    eng::MenuItemSprite* dailyButton = nullptr;
    eng::MenuItemSprite* rankingTabButton = nullptr;
    eng::MenuItemSprite* dailyTabButton = nullptr;
    Tab tab = Tab::Ranking;
    bool startingDaily = false;   ///< a challenge StartRun is on its way
    bool fetchingReplay = false;  ///< a board replay asked for, to be watched
    eng::Node* watchHint = nullptr;
    RankPrizeLayer* prizeLayer = nullptr;
    eng::Node* timeLabel = nullptr;
    eng::Node* emptyLabel = nullptr;
    bool stampPlayed = false;
    ScreenObservers observers;
};
