/*
 * Shows the ranking pop-up: one panel with two tabs, the period's ranking and the day's challenge
 * board, each with its own table. Both tables use this layer as data source, and shownRows() turns
 * either the shared rankInfos list or the DailyChallenge data into the same row form, which
 * fillCell() draws. Notifications announce new data and lead to reload(), directly or through
 * refreshDaily(). Starting a challenge run and fetching a replay are two-step: a flag is raised
 * before the request, and the reply handler acts only while that flag is up. In both row lists row
 * 0 is the player's own, and the medals, the names and the replay lookup depend on that.
 */
#include "game/screens/RankLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/data/GkInfo.h"
#include "game/data/RankInfo.h"
#include "game/data/User.h"
#include "game/net/DailyChallenge.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/net/RunTicket.h"
#include "game/screens/PopupAssets.h"
#include "game/screens/RankPrizeLayer.h"
#include "game/screens/ScreenAssets.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/ScreenSound.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/TextButtons.h"

namespace {
constexpr float kAvatarScale = 0.6f;
constexpr float kNameSize = 25.f;
constexpr float kNameScale = 0.8f;
constexpr int kRowZ = 10;
constexpr int kNameZ = 2;
constexpr float kCaptionSize = 22.f;
constexpr float kRowGap = 20.f;      ///< between the score and the place, the time and the title
constexpr float kScoreScale = 0.8f;  ///< the score's digits, smaller than the place's medal
constexpr const char* kTimeCaption = "本轮剩余";
constexpr const char* kEmptyText = "暂时还没有排名,快去跑一局吧!";
constexpr const char* kOfflineText = "网络不稳定,联网后才能查看排行榜";

constexpr float kAssistSize = 18.f;
constexpr float kLineSize = 22.f;
const eng::Size kTabSize{100.f, 36.f};
const eng::Size kStartSize{170.f, 54.f};
constexpr float kDailyFooterY = 60.f;  ///< the line and the button, under the challenge board
constexpr float kHintY = 30.f;         ///< the watch hint, under the line
constexpr float kHintSize = 18.f;

// One handler shared by all instances of the layer. It starts empty, which means replays cannot be
// watched: the hint stays hidden and taps on board rows do nothing.
RankLayer::WatchHandler& watchHandler() {
    static RankLayer::WatchHandler handler;
    return handler;
}
const eng::Color3B kAssistInk{40, 110, 170};

const std::vector<RankInfo>& rows() {
    return GameGlobal::getInstance()->rankInfos;
}
}  // namespace

RankLayer* RankLayer::create() {
    return eng::createWith<RankLayer>();
}

RankLayer::~RankLayer() = default;

// Pads to two digits: 7 gives "07", 65 gives "65". Negative numbers are not handled here;
// countdownText() clamps them beforehand.
std::string RankLayer::getTimeFormat(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, n < 10 ? "0%d" : "%d", n);
    return buf;
}

// Minutes are not folded into hours, so 3725 seconds read "62:05". A negative rest counts as zero
// and reads "00:00".
std::string RankLayer::countdownText(int seconds) {
    const int t = seconds < 0 ? 0 : seconds;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s:%s", getTimeFormat(t / 60).c_str(),
                  getTimeFormat(t % 60).c_str());
    return buf;
}

// Rows 1 to 3 get their medal by position in the list, not by the stored place. The own row 0 gets
// one only for place 1; with own place 2 the result is empty and fillCell() writes the place in
// digits instead.
std::string RankLayer::medalFor(int row, int ownPlace) {
    if (row >= 1 && row <= 3) return ScreenWidgets::format(PopupAssets::kRankMedal, row);
    if (row == 0 && ownPlace == 1) return ScreenWidgets::format(PopupAssets::kRankMedal, 1);
    return {};
}

// Builds all children first and calls initPopup() near the end, which hides the layer and leaves
// its listener off. A false return at any step means the layer is incomplete and must not be used.
bool RankLayer::init() {
    setScreenName(ScreenNames::kRanking);
    if (!eng::Layer::init()) return false;
    ScreenWidgets::loadAtlas(PopupAssets::kRankAtlas);
    ScreenWidgets::loadAtlas(PopupAssets::kDayAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kPublicAtlas);
    ScreenWidgets::loadAtlas(ScreenAssets::kReadyAtlas1);
    const eng::Size w = eng::Director::getInstance()->getWinSize();

    eng::Sprite* bg = ScreenWidgets::image(PopupAssets::kRankBackground);
    bg->setPosition(w.width / 2, w.height / 2);
    addChild(bg, kBackgroundZ);
    panel = ScreenWidgets::image(PopupAssets::kRankPanel);
    panel->setPosition(w.width / 2, w.height / 2);
    addChild(panel, kPanelZ, PopupLayer::kPanelTag);
    const eng::Size p = panel->getContentSize();

    eng::Sprite* title = ScreenWidgets::image(PopupAssets::kRankTitle);
    const float titleY = p.height - title->getContentSize().height + 5;
    title->setPosition(p.width / 2, titleY);
    panel->addChild(title);

    // The button goes through rank_menu() and not straight to closeTouch(), so it is subject to
    // the same prize check as a tap outside.
    eng::MenuItemSprite* close =
        ScreenWidgets::button(ScreenAssets::kClose, ScreenAssets::kClosePressed,
                              ScreenAssets::kClosePressed, [this](eng::Ref* s) { rank_menu(s); });
    const eng::Size b = close->getContentSize();
    close->setPosition(p.width - b.width / 2, p.height - b.height / 2);
    eng::Menu* menu = eng::Menu::create(close, nullptr);
    if (!menu) return false;
    setFocusBackNode(close);
    menu->setPosition(0, 0);
    panel->addChild(menu, PopupLayer::kMenuZ, PopupLayer::kMenuTag);

    // The two tabs, right of the title on its row.
    const float titleRight = p.width / 2 + title->getContentSize().width / 2;
    rankingTabButton =
        TextButtons::button(kRankingTab, kTabSize, [this](eng::Ref*) { showTab(Tab::Ranking); });
    dailyTabButton =
        TextButtons::button(kDailyTab, kTabSize, [this](eng::Ref*) { showTab(Tab::Daily); });
    if (!rankingTabButton || !dailyTabButton) return false;
    const float tabY = titleY + 4;  // clear of the first row
    rankingTabButton->setPosition(titleRight + 8 + kTabSize.width / 2, tabY);
    dailyTabButton->setPosition(rankingTabButton->getPositionX() + kTabSize.width + 4, tabY);
    menu->addChild(rankingTabButton);
    menu->addChild(dailyTabButton);
    TextButtons::setChosen(rankingTabButton, true);

    // The challenge tab: a shorter board with the line and the start button under it.
    dailyTable = eng::TableView::create(this, {kTableWidth, kDailyTableHeight});
    if (!dailyTable) return false;
    dailyTable->setDirection(eng::TableView::Direction::Vertical);
    dailyTable->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    dailyTable->setDelegate(this);
    // The ranking table starts at 18 and ends at 18 + kTableHeight. Raising the shorter daily
    // table by the height difference lines up the top edges, so the first row stays put when the
    // tab changes and the free space is at the bottom.
    dailyTable->setPosition(3, 18 + kTableHeight - kDailyTableHeight);
    dailyTable->setVisible(false);
    dailyTable->setTouchEnabled(false);
    panel->addChild(dailyTable, kTableZ);
    dailyLine = ScreenWidgets::systemLabel(kDailyLoading, kLineSize);
    dailyLine->setColor(ScreenWidgets::kInkOnLight);
    dailyLine->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    dailyLine->setPosition(30, kDailyFooterY);
    dailyLine->setVisible(false);
    panel->addChild(dailyLine, kLabelZ);
    watchHint = ScreenWidgets::systemLabel(kWatchHint, kHintSize);
    watchHint->setColor(kAssistInk);
    watchHint->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    watchHint->setPosition(30, kHintY);
    watchHint->setVisible(false);
    panel->addChild(watchHint, kLabelZ);
    dailyButton = TextButtons::button(kDailyStart, kStartSize, [this](eng::Ref*) { startDaily(); });
    if (!dailyButton) return false;
    dailyButton->setPosition(p.width - 30 - kStartSize.width / 2, kDailyFooterY);
    dailyButton->setVisible(false);
    // Stays disabled until refreshDaily() finds the challenge known, because startDaily() refuses
    // to run without it.
    dailyButton->setEnabled(false);
    menu->addChild(dailyButton);

    table = eng::TableView::create(this, {kTableWidth, kTableHeight});
    if (!table) return false;
    table->setDirection(eng::TableView::Direction::Vertical);
    table->setVerticalFillOrder(eng::TableView::VerticalFillOrder::TopDown);
    table->setDelegate(this);
    table->setPosition(3, 18);
    panel->addChild(table, kTableZ);

    prizeLayer = RankPrizeLayer::create();
    if (prizeLayer) {
        prizeLayer->setPosition(0, 0);
        addChild(prizeLayer, kPrizeZ);
        User* u = GameGlobal::getInstance()->user;
        // A stored 0 means a prize is waiting. It is set to -1 as soon as it is seen, so another
        // ranking layer built for the same user does not show the prize again. The stamp is not
        // played here, since the pop-up is still hidden; startTouch() does that.
        const bool waiting = u && u->getRank_Prize() == 0;
        if (waiting) u->setRank_Prize(-1);
        prizeLayer->setVisible(waiting);
    }

    // The countdown sits on the title's row, left of the title, after a
    // caption that says what it counts down to.
    timeLabel = ScreenWidgets::fontLabel("00:00", ScreenAssets::kMyFont);
    // Anchored at its right edge, so the gap to the title stays the same whatever the width of the
    // digits.
    timeLabel->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    const float titleLeft = p.width / 2 - title->getContentSize().width / 2;
    timeLabel->setPosition(titleLeft - kRowGap, titleY);
    panel->addChild(timeLabel, kLabelZ);
    eng::Node* timeCaption = ScreenWidgets::systemLabel(kTimeCaption, kCaptionSize);
    timeCaption->setColor(ScreenWidgets::kInkOnLight);
    timeCaption->setAnchorPoint(eng::Vec2(1.f, 0.5f));
    // The caption ends 8 units left of the countdown, so the label's text and position must be set
    // before this line reads them.
    timeCaption->setPosition(timeLabel->getPositionX() - timeLabel->getContentSize().width - 8,
                             titleY);
    panel->addChild(timeCaption, kLabelZ);

    // An empty ranking says so instead of showing a blank panel.
    emptyLabel = ScreenWidgets::systemLabel(kEmptyText, kNameSize);
    emptyLabel->setColor(ScreenWidgets::kInkOnLight);
    emptyLabel->setPosition(p.width / 2, p.height / 2);
    emptyLabel->setVisible(rows().size() <= 1);  // the own row alone: nobody on the board
    panel->addChild(emptyLabel, kLabelZ);

    // These are only registered here; onEnter() attaches them and onExit() detaches them. A
    // connection change shares the handler of a new ranking, because reload() also decides between
    // the rows and the offline text.
    observers.add(NetNotify::kChangRankTime, [this](eng::Ref* o) { changeTime(o); });
    observers.add(NetNotify::kChangRank, [this](eng::Ref* o) { changeRank(o); });
    observers.add(DailyNotify::kChallenge, [this](eng::Ref*) { refreshDaily(); });
    observers.add(DailyNotify::kRank, [this](eng::Ref*) { refreshDaily(); });
    observers.add(NetNotify::kRunStart, [this](eng::Ref*) { onDailyRunStart(); });
    observers.add(DailyNotify::kReplay, [this](eng::Ref*) { onReplayArrived(); });
    observers.add(NetNotify::kConnectionChanged, [this](eng::Ref* o) { changeRank(o); });
    if (!initPopup()) return false;
    table->setTouchEnabled(false);
    reload();
    return true;
}

// While this is true rank_menu() refuses to close the pop-up, so the prize has to be dismissed
// first.
bool RankLayer::prizeShowing() const {
    return prizeLayer && prizeLayer->isVisible();
}

// The base call comes first so the layer is visible when the stamp plays. stampPlayed limits it to
// one play per layer, even if the pop-up is closed and reopened with the prize still showing.
void RankLayer::startTouch() {
    PopupLayer::startTouch();
    if (prizeShowing() && !stampPlayed) {
        stampPlayed = true;
        prizeLayer->playStamp();
    }
}

// At most one table takes touches: the one of the chosen tab, and only while the pop-up is open.
// Closing switches both off.
void RankLayer::onInputChanged(bool open) {
    if (!table) return;
    table->setTouchEnabled(open && tab == Tab::Ranking);
    if (dailyTable) dailyTable->setTouchEnabled(open && tab == Tab::Daily);
    if (open) reload();
    // startTouch() makes the layer visible before calling this, so the isVisible() tests in
    // showTab() already see the open state.
    if (open && tab == Tab::Daily) showTab(Tab::Daily);  // fresh figures on each opening
}

// Switches the visible parts at once and draws what is already held; for the daily tab it also
// asks for fresh data, whose arrival is handled by refreshDaily(). Choosing the daily tab again
// therefore repeats both requests.
void RankLayer::showTab(Tab t) {
    tab = t;
    const bool daily = t == Tab::Daily;
    TextButtons::setChosen(rankingTabButton, !daily);
    TextButtons::setChosen(dailyTabButton, daily);
    if (table) {
        table->setVisible(!daily);
        table->setTouchEnabled(!daily && isVisible());
    }
    if (dailyTable) {
        dailyTable->setVisible(daily);
        dailyTable->setTouchEnabled(daily && isVisible());
    }
    if (dailyLine) dailyLine->setVisible(daily);
    if (watchHint)
        watchHint->setVisible(daily && watchHandler() &&
                              !DailyChallenge::current().board().empty());
    if (dailyButton) dailyButton->setVisible(daily);
    if (daily) {
        DailyChallenge::current().requestChallenge();
        DailyChallenge::current().requestBoard();
    }
    reload();
}

// Redraws the challenge tab from the current DailyChallenge state. It runs for both daily
// notifications and after a failed start, and it is also what makes the start button usable again
// once startingDaily is cleared.
void RankLayer::refreshDaily() {
    const DailyChallenge& d = DailyChallenge::current();
    const HttpNet* net = GameGlobal::getInstance()->net;
    // A failed request counts only while nothing is known yet. If an earlier answer is held, a
    // later failure leaves its line and button in place.
    const bool failed = net && net->outcome(Endpoint::kDailyChallenge).code != 0 && !d.known();
    // Four cases: unknown and failed gives the network text, unknown without a failure the loading
    // text, known with a scored run left the scored text, and known without one the practice text.
    // The button caption changes to practice only in the last case.
    ScreenWidgets::setText(dailyLine,
                           !d.known() ? (failed ? ScreenDialogs::kNetworkUnstable : kDailyLoading)
                           : d.scoredLeft() ? kDailyScored
                                            : kDailyPractice);
    TextButtons::setText(dailyButton,
                         d.known() && !d.scoredLeft() ? kDailyPracticeStart : kDailyStart);
    if (dailyButton) dailyButton->setEnabled(d.known() && !startingDaily);
    if (watchHint) watchHint->setVisible(tab == Tab::Daily && watchHandler() && !d.board().empty());
    reload();
}

// Ignores a second press while a start is under way. The flag goes up before startRun(), so the
// reply is recognised by onDailyRunStart() however early it comes.
void RankLayer::startDaily() {
    if (startingDaily || !DailyChallenge::current().known()) return;
    ScreenSound::press();
    startingDaily = true;
    if (dailyButton) dailyButton->setEnabled(false);
    DailyChallenge::current().startRun();
    // No reply will follow in this case, so the flag has to be dropped here; otherwise the button
    // would stay disabled.
    if (!RunTicket::current().pending()) {  // no session: nothing was sent
        startingDaily = false;
        refreshDaily();
    }
}

// Does nothing unless this layer asked for the run, which keeps it from opening the loading screen
// for a run started elsewhere.
void RankLayer::onDailyRunStart() {
    if (!startingDaily) return;
    // Cleared before the outcome is looked at, because refreshDaily() on the failure path reads
    // the flag to decide whether the button is enabled.
    startingDaily = false;
    const HttpNet* net = GameGlobal::getInstance()->net;
    const HttpNet::Outcome o = net ? net->outcome(Endpoint::kStartRun) : HttpNet::Outcome{};
    if (o.code != 0) {
        ScreenDialogs::requestFailed(Endpoint::kStartRun);
        // The challenge is asked for again after a refusal, so the line and the button follow the
        // server's current state and not the one that led to the refused start.
        DailyChallenge::current().requestChallenge();
        refreshDaily();
        return;
    }
    // Everyone starts the challenge alike: no props from an earlier ready screen.
    GameGlobal::getInstance()->initShopList();
    GkInfo::currentDGk = -1;
    GkInfo::currentXGK = -1;
    ScreenExits::openRunLoading();
}

// Replaces the base rule so that a tap outside passes through rank_menu(). While the prize is
// showing the pop-up stays open, yet the touch is still claimed.
bool RankLayer::onTouchOutside(eng::Touch* touch) {
    if (!isVisible()) return false;
    if (panel && panel->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation())))
        return false;
    rank_menu(nullptr);
    return true;
}

// The sender is not used, and onTouchOutside() passes null.
void RankLayer::rank_menu(eng::Ref* /*sender*/) {
    if (prizeShowing()) return;
    ScreenSound::press();
    closeTouch();
}

// The notification only says that the time changed; the seconds themselves are read from
// GameGlobal.
void RankLayer::changeTime(eng::Ref* /*sender*/) {
    ScreenWidgets::setText(timeLabel, countdownText(GameGlobal::getInstance()->getRankcd()));
}

void RankLayer::changeRank(eng::Ref* /*sender*/) {
    reload();
}

// Brings the message and both tables in line with the current data, tab and connection. It sends
// no requests, so it can be called after any change.
void RankLayer::reload() {
    const GameGlobal* g = GameGlobal::getInstance();
    const bool offline = g->net && g->net->isOffline();
    if (emptyLabel) {
        // The daily board says it is empty once it has come and holds nobody but the player.
        const DailyChallenge& d = DailyChallenge::current();
        const bool daily = tab == Tab::Daily;
        ScreenWidgets::setText(emptyLabel, offline ? kOfflineText
                                           : daily ? kDailyEmpty
                                                   : kEmptyText);
        // On the ranking tab the message shows when offline or when the list holds at most the own
        // row: one row shows it, two rows hide it. On the daily tab it waits for the board to
        // arrive, so a board still loading is not called empty.
        emptyLabel->setVisible(daily ? !offline && d.boardKnown() && d.board().empty()
                                     : offline || rows().size() <= 1);
    }
    if (table) {
        // Overrides the visibility set by showTab(): when offline the ranking rows are hidden,
        // leaving the panel to the offline text.
        table->setVisible(tab == Tab::Ranking && !offline);
        table->reloadData();
    }
    if (dailyTable) dailyTable->reloadData();
}

// Returns a new list on each call, chosen by comparing the table pointer. The daily list puts the
// own row in front of the board, so 10 board runs give 11 rows; rankInfos already begins with the
// own row. Before the board is known the daily list is empty, without even the own row.
std::vector<RankLayer::Shown> RankLayer::shownRows(const eng::TableView* t) const {
    std::vector<Shown> out;
    if (t == dailyTable) {
        const DailyChallenge& d = DailyChallenge::current();
        if (!d.boardKnown()) return out;
        auto add = [&out](const DailyBoardRow& r) {
            out.push_back({r.headId, r.name, r.score, r.place, r.assists});
        };
        add(d.own());
        for (const DailyBoardRow& r : d.board()) add(r);
        return out;
    }
    for (const RankInfo& r : rows())
        out.push_back(
            {r.getHeadIcon(), r.getName(), r.getDayly_fraction(), r.getDayly_rank(), false});
    return out;
}

eng::Size RankLayer::cellSizeForTable(eng::TableView* /*table*/) {
    return {kCellWidth, kCellHeight};
}

// Counts the same list that tableCellAtIndex() draws from, so the row count and the row contents
// cannot follow different rules.
int RankLayer::numberOfCellsInTableView(eng::TableView* t) {
    return static_cast<int>(shownRows(t).size());
}

eng::TableViewCell* RankLayer::tableCellAtIndex(eng::TableView* t, int idx) {
    eng::TableViewCell* cell = t->dequeueCell();
    if (cell) {
        // A reused cell still holds the row it showed before; without this the new row would be
        // drawn on top of the old one.
        cell->removeAllChildren();
    } else {
        cell = eng::TableViewCell::create();
        if (!cell) return nullptr;
    }
    fillCell(cell, shownRows(t), idx);
    return cell;
}

void RankLayer::fillCell(eng::TableViewCell* cell, const std::vector<Shown>& shown, int r) {
    // An index outside the list leaves the cell blank. The check must also come before
    // shown.front(), which is not allowed on an empty list.
    if (r < 0 || static_cast<size_t>(r) >= shown.size()) return;
    const Shown& info = shown[static_cast<size_t>(r)];
    const int ownPlace = shown.front().place;

    eng::Sprite* frame = ScreenWidgets::image(PopupAssets::kRankRow);
    frame->setAnchorPoint(eng::Vec2(0.f, 0.f));
    frame->setPosition(0, 0);
    cell->addChild(frame, kRowZ, kRowTag);
    const float mid = frame->getContentSize().height / 2;

    eng::Sprite* avatar =
        ScreenWidgets::image(ScreenWidgets::format(ScreenAssets::kAvatar, info.headIcon + 1));
    avatar->setScale(kAvatarScale);
    // The content size does not include the scale, so it is applied by hand. A picture 100 wide
    // counts as 60: its centre goes to 50 and the name starts at 50 + 30 + 15 = 95.
    const float avatarW = avatar->getContentSize().width * kAvatarScale;
    avatar->setPosition(20 + avatarW / 2, mid);
    frame->addChild(avatar, 1);

    User* u = GameGlobal::getInstance()->user;
    // Rows are matched by place, not by name. With own place 4, both row 0 and the board row of
    // place 4 show the nickname held locally, so a changed nickname appears in both even if the
    // list still carries the old one.
    const std::string name = (u && info.place == ownPlace) ? u->getNick() : info.name;
    eng::Node* label = ScreenWidgets::systemLabel(name, kNameSize);
    label->setColor(ScreenWidgets::kInkOnLight);
    label->setScale(kNameScale);
    label->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    label->setPosition(avatar->getPositionX() + avatarW / 2 + 15, mid);
    frame->addChild(label, kNameZ, kNameTag);
    if (info.assists) {
        // A run played with assists that change play says so after the name.
        eng::Node* mark = ScreenWidgets::systemLabel(kAssistMark, kAssistSize);
        mark->setColor(kAssistInk);
        mark->setAnchorPoint(eng::Vec2(0.f, 0.5f));
        mark->setPosition(label->getPositionX() + label->getContentSize().width * kNameScale + 10,
                          mid);
        frame->addChild(mark, kNameZ);
    }

    eng::Sprite* scoreSign = ScreenWidgets::image(PopupAssets::kRankScore);
    scoreSign->setPosition(400, mid);
    frame->addChild(scoreSign, 1);
    const float placeX = frame->getContentSize().width - 70;
    const std::string medal = medalFor(r, ownPlace);
    // Each of the three branches below sets this node, since the room for the score is measured
    // from its left edge. The medal is tested first, so rows 1 to 3 show one whatever their stored
    // place.
    eng::Node* placeNode = nullptr;
    if (!medal.empty()) {
        eng::Sprite* m = ScreenWidgets::image(medal);
        m->setPosition(placeX, mid);
        frame->addChild(m, 1, kPlaceTag);
        placeNode = m;
    } else if (info.place <= 0) {
        // No score this period: the own row says so instead of showing place 0.
        eng::Node* none = ScreenWidgets::systemLabel(kUnranked, kNameSize);
        none->setColor(ScreenWidgets::kInkOnLight);
        none->setScale(kNameScale);
        none->setPosition(placeX, mid);
        frame->addChild(none, 1, kPlaceTag);
        placeNode = none;
    } else {
        const int place = info.place;
        eng::Node* digits =
            ScreenWidgets::digits(std::to_string(place), PopupAssets::kRankPlaceFont,
                                  PopupAssets::kRankPlaceFontW, PopupAssets::kRankPlaceFontH);
        // Centred because the right limit here and placeLeft below both count half the width from
        // the position.
        digits->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        // A long place keeps clear of the row's right edge.
        const float edge =
            frame->getContentSize().width - kRowGap - digits->getContentSize().width / 2;
        // From 1000 on the place moves 15 to the left, and the limit takes over when that is not
        // enough. In a row 600 wide the usual position is 530; digits 128 wide have the limit 516
        // and go to 515, digits 160 wide have the limit 500 and go there.
        digits->setPosition(std::min(place >= 1000 ? placeX - 15 : placeX, edge), mid);
        frame->addChild(digits, 1, kPlaceTag);
        placeNode = digits;
    }
    // The scale is included because the unranked text is drawn smaller than its content size.
    const float placeLeft =
        placeNode->getPositionX() - placeNode->getContentSize().width * placeNode->getScaleX() / 2;

    const int score = info.score;
    eng::Node* scoreLabel =
        ScreenWidgets::digits(std::to_string(score), PopupAssets::kRankScoreFont,
                              PopupAssets::kRankScoreFontW, PopupAssets::kRankScoreFontH);
    scoreLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    // Short scores sit a little further right, under the middle of the column;
    // long ones shrink so a clear gap keeps them apart from the place.
    const float scoreX = scoreSign->getPositionX() + scoreSign->getContentSize().width / 2 + 10;
    const float x = score < 100 ? scoreX + 20 : scoreX;
    const float room = placeLeft - kRowGap - x;
    const float width = scoreLabel->getContentSize().width;
    // The width is unscaled, so it is multiplied before the comparison, and room / width makes the
    // score fill the room exactly. With a width of 287 the normal size is 229.6: a room of 250
    // keeps the scale 0.8, a room of 200 gives about 0.7. Testing the width for zero keeps the
    // division valid.
    scoreLabel->setScale(width * kScoreScale > room && width > 0 ? room / width : kScoreScale);
    scoreLabel->setPosition(x, mid);
    frame->addChild(scoreLabel, 1, kScoreTag);
}

// Replaces the shared handler; an empty one turns watching off. The hint follows at the next
// showTab() or refreshDaily(), not at once.
void RankLayer::setWatchHandler(WatchHandler handler) {
    watchHandler() = std::move(handler);
}

void RankLayer::tableCellTouched(eng::TableView* t, eng::TableViewCell* cell) {
    eng::logDebug("RankLayer::tableCellTouched=%d", cell ? cell->getIdx() : -1);
    // A run of the day's board (not the own row, which repeats one of them or none) is watched.
    if (t != dailyTable || !cell || !watchHandler() || fetchingReplay) return;
    const auto& board = DailyChallenge::current().board();
    // Undoes the own row that shownRows() put in front: cell 3 is board[2], and cell 0 becomes -1
    // and is rejected below. A run without a positive runId cannot be requested either.
    const int i = static_cast<int>(cell->getIdx()) - 1;
    if (i < 0 || i >= static_cast<int>(board.size()) || board[size_t(i)].runId <= 0) return;
    ScreenSound::press();
    // Blocks further taps until onReplayArrived() clears it, so one replay is fetched at a time.
    fetchingReplay = true;
    DailyChallenge::current().requestReplay(board[size_t(i)].runId);
}

// Acts only on a replay requested from this layer. The flag is cleared before anything else, so
// after an empty replay and its notice the player can tap a row again.
void RankLayer::onReplayArrived() {
    if (!fetchingReplay) return;
    fetchingReplay = false;
    const std::string& replay = DailyChallenge::current().downloadedReplay();
    if (replay.empty()) {
        ScreenDialogs::notice(kReplayMissing);
        return;
    }
    // Tested again because the handler may have been replaced by an empty one since the tap.
    if (watchHandler()) watchHandler()(replay);
}

void RankLayer::onEnter() {
    PopupLayer::onEnter();
    observers.attach(this);
}

// The reverse order of onEnter(): the observers go first, so none is left attached once the base
// class has taken the layer off the stage.
void RankLayer::onExit() {
    observers.detach(this);
    PopupLayer::onExit();
}
