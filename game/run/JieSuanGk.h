#pragma once
// The stage results: the final score and the gold of the stage just played
// (with the role's bonuses and the lottery prize, RunResults), the stars of a
// won stage flying in one by one, the chapter prize, the stage report
// "CheckpointOver" sent on a worker thread, and the way on: the level select,
// the next stage, or the same stage again.
//
// Star rating from the pickup counter P: won stage 1 up to 200, 2 for 201 to
// 399, 3 from 400; a lost stage 0. A touch ends the star sequence and the
// count-ups at once. "closeTouch"/"startTouch" switch the touch listener and
// the menu (tag 10008) off and on.
//
// The chapter prize pops up once, with the amount granted, when both the
// stars have been shown (or "unlockDGK") and this run's report was answered
// with the chapter's full-star reward ("runreported", reward above 0).

#include <array>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/core/LiveInstance.h"
#include "game/run/RunResults.h"

namespace eng {
class EventListenerTouchOneByOne;
class Menu;
class Ref;
}  // namespace eng

class JieSuanGk : public eng::Layer, public LiveInstance<JieSuanGk> {
public:
    static constexpr int kFirstFullStar = 10000;   ///< full stars 10000 to 10002
    static constexpr int kFirstEmptyStar = 10003;  ///< empty stars 10003 to 10005
    static constexpr int kStarsDone = 10006;       ///< cursor value that ends the sequence
    static constexpr int kStarNode = 10007;
    static constexpr int kMenu = 10008;
    static constexpr int kBack = 10;
    static constexpr int kNext = 11;
    static constexpr int kRetry = 12;
    static constexpr int kWatch = 13;  ///< watch the run again (when there is a replay of it)
    static constexpr int kZBackground = -3;
    static constexpr int kZFullStar = 11;
    static constexpr int kZGift = 1000;
    static constexpr int kZPrize = 10000;
    /// Gift-pack chance: a won stage draws 0..99 below 16, a lost one at most 30.
    static constexpr int kGiftBelowWon = 16;
    static constexpr int kGiftAtMostLost = 30;
    static constexpr float kGiftDelay = 1.0f;

    static eng::Scene* createScene();
    static JieSuanGk* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~JieSuanGk() override;

    /// Sends the stage report (CheckpointOver) on a worker thread.
    void sendRequest();
    // Count-ups (every frame): gold, then score.
    void update_jiangli(float dt);
    void update_fenshu(float dt);
    /// Won: turning rays and "yes" above the stars, then the star sequence.
    void win(eng::Node* node);
    /// Lost: "lose" above the stars.
    void shibai(eng::Node* node);
    /// The next full star flies in (or, after the last, the chapter prize).
    void xx_action();
    /// Star sound and a small shake of the star node.
    void zhendong();
    /// Shows the chapter prize once per chapter ("unlockDGK" too).
    void unlockGK(eng::Ref* sender);
    /// "runreported": the answer to this run's CheckpointOver arrived.
    void onRunReported();
    void tanlibao(float dt);
    /// The buttons: 10 level select, 11 next stage, 12 the same stage again.
    void JsGK_menu(eng::Ref* sender);
    void JsGK_menu(int tag);
    /// A touch anywhere: the stars and the count-ups jump to their end.
    void finishAll();
    void startTouch(eng::Ref* sender);
    void closeTouch(eng::Ref* sender);

    float finalScore = 0.f;
    float coinsEarned = 0.f;
    int stars = 0;  ///< the pickup counter
    eng::Node* coinLabel = nullptr;
    eng::Node* scoreLabel = nullptr;
    eng::Node* starNode = nullptr;
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
    /// The gift-pack and chapter-prize pop-ups, built on first use.
    eng::Layer* giftLayer = nullptr;
    eng::Layer* prizeLayer = nullptr;
    int winStarSound = 1;
    int starCursor = kFirstFullStar;

    bool isWon() const { return won; }
    int getRating() const { return rating; }
    const RunResults::CountUp& getCoinCount() const { return coinCount; }
    const RunResults::CountUp& getScoreCount() const { return scoreCount; }
    bool getGiftOffered() const { return giftOffered; }
    /// Chapter-prize kinds shown so far (0, 2, 3), in order.
    const std::vector<int>& getPrizesShown() const { return prizesShown; }
    eng::Menu* getMenu() const;

    JieSuanGk() = default;

private:
    void buildScreen();
    /// Shows the chapter-prize pop-up sliding in from above once that screen exists.
    void showChapterPrize(int kind, int amount);
    /// Opens the gift-pack pop-up (created at order 1000 on first use).
    void openGiftPack();
    /// Goes to the ready screen for the stage GkInfo names.
    void openStage(int chapter, int stage);

    bool won = false;
    int rating = 0;
    RunResults::CountUp coinCount;
    RunResults::CountUp scoreCount;
    std::array<eng::Vec2, 3> starHome{};
    bool giftOffered = false;
    bool entered = false;
    std::vector<int> prizesShown;
    bool starsShown = false;      ///< the star sequence ended
    bool reportAnswered = false;  ///< "runreported" arrived for this screen
    bool granted = false;         ///< and the report was credited
    bool prizeDone = false;
    void showGrantedPrize();
};
