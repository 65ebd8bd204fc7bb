#pragma once
// The daily reward: a seven-day login calendar over GameGlobal's day records
// (days 1 to 4 in the upper row, 5 to 7 below) and a collect button.
//
// Buttons (press sound first): close (tag 2) closes; collect (tag 3) clears
// the profile's gift-pack flag when its `announce` is 0, sends LoginReward on
// a worker while DayShopInfo::day_isGet is non-zero, then closes. Closing (by
// either button or a tap outside the panel) posts "startTouch" and then, when
// the gift-pack flag is still set, "tanlibao" (the main menu opens the gift
// pack). Nothing is sent without a press of collect.
//
// The reply (HttpNet) credits the goods and currencies and clears day_isGet;
// an error reply posts "dayShopErr": the server's text under "提示" (the
// calendar stays as it was). Observed while on the stage: "dayShopErr".
//
// Built hidden; the main menu opens it with startTouch() on entry while the
// reward is claimable.

#include "game/screens/PopupLayer.h"
#include "game/screens/ScreenObservers.h"

namespace eng {
class Ref;
}

class DayShopLayer : public PopupLayer {
public:
    static constexpr int kMenuTag = 1;
    static constexpr int kMenuZ = 10;
    static constexpr int kCloseTag = 2;
    static constexpr int kCollectTag = 3;
    /// Panel child tag of day d's card: kFirstDayTag + d - 1.
    static constexpr int kFirstDayTag = 4;
    static constexpr int kCardZ = 10;
    static constexpr int kMarkZ = 100;
    static constexpr int kDays = 7;
    static constexpr int kDaysInFirstRow = 4;

    static DayShopLayer* create();
    bool init() override;

    /// Hides, posts "startTouch", then "tanlibao" while the gift-pack flag is set.
    void closeTouch() override;
    /// The buttons' handler, by the sender's tag.
    void dayShop_menu(eng::Ref* sender);
    /// Sends LoginReward with the profile's uid and skey (worker thread).
    static void sendRequest();
    /// "dayShopErr": the server's text under "提示".
    void err_message(eng::Ref* sender);
    /// "dayShopGot": marks the day being collected as taken and shows, over
    /// the screen, what it gave (RewardToast).
    void received(eng::Ref* sender);
    /// The day (1 to 7) whose reward is collected next: the first not yet taken, or 0.
    static int todaysDay();

    /// The picture index a day's good shows: good_id - 1 for goods 2 to 10,
    /// the good_id itself otherwise (99 gold, 100 diamonds, ...).
    static int imageIndexFor(int good_id);
    /// The card position of `day` (1 to 7) on a panel of `panelHeight` for
    /// cards of `card` size: row j (1 for days 1-4, 2 for 5-7), column k,
    /// x = k (card width + 15) + card width - 20, y = panel height - j card height - 15.
    static eng::Vec2 cardPosition(int day, const eng::Size& card, float panelHeight);

    void onEnter() override;
    void onExit() override;

    DayShopLayer() = default;

private:
    void addDay(int day);

    ScreenObservers observers;
    int collectingDay = 0;  ///< the day a LoginReward was sent for, until its reply
};
