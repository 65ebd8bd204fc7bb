#pragma once
// The endless results: the final score and the gold of the run just played
// (with the role's bonuses, RunResults), counted up one after the other (run
// score, final score, gold); the daily best and the best score; the run
// report "GameOver" sent on a worker thread; back to the ready screen.
//
// Built by the run scene 2 s after the end of an endless run (the profile
// already holds the run's raw results). A touch anywhere ends the count-ups.
// While a pop-up is open ("closeTouch") the touch listener and the menu are
// off; "startTouch" turns them on. Observers and the listener live from
// onEnter to onExit.

#include "engine/scene/Scene.h"
#include "game/core/LiveInstance.h"
#include "game/run/RunResults.h"

namespace eng {
class EventListenerTouchOneByOne;
class Menu;
class Ref;
}  // namespace eng
class BaseHero;
class BasePet;

class JieSuan : public eng::Layer, public LiveInstance<JieSuan> {
public:
    static constexpr int kMenu = 1;
    static constexpr int kBack = 10;
    static constexpr int kWatch = 11;  ///< watch the run again (when there is a replay of it)
    static constexpr int kZBackground = -2;
    static constexpr int kZHero = 20;
    static constexpr int kZGift = 1000;
    /// Chance in percent (draw 0..99 at most this) that the gift pack pops up.
    static constexpr int kGiftChance = 30;
    static constexpr float kGiftDelay = 1.0f;

    /// `heroKind` 2001 or 2002 shows that hero, any other value 2000;
    /// `petKind` 0 to 13.
    static JieSuan* create(int heroKind, int petKind);
    bool initWithKinds(int heroKind, int petKind);
    void onEnter() override;
    void onExit() override;
    ~JieSuan() override;

    /// Sends the run report (GameOver) on a worker thread.
    void sendRequest();
    // Count-ups (every frame, one after the other).
    void update_bxScore(float dt);
    void update_midscore(float dt);
    void update_jinbiScore(float dt);
    /// Ends all count-ups and shows the three targets.
    void finishCountUps();
    /// Pops the gift pack up.
    void tanlibao(float dt);
    /// The back button (tag 10): the ready screen.
    void Js_menu(eng::Ref* sender);
    void startTouch(eng::Ref* sender);
    void closeTouch(eng::Ref* sender);

    float finalScore = 0.f;
    float runScore = 0.f;
    float coinsEarned = 0.f;
    eng::Node* bestLabel = nullptr;
    eng::Node* finalScoreLabel = nullptr;
    eng::Node* distanceLabel = nullptr;
    eng::Node* scoreLabel = nullptr;
    eng::Node* coinLabel = nullptr;
    BaseHero* hero = nullptr;
    BasePet* pet = nullptr;
    eng::EventListenerTouchOneByOne* touchListener = nullptr;
    /// The gift-pack pop-up (a DaLiBaoLayer), built with the screen.
    eng::Layer* giftLayer = nullptr;

    const RunResults::CountUp& getRunScoreCount() const { return runCount; }
    const RunResults::CountUp& getFinalScoreCount() const { return finalCount; }
    const RunResults::CountUp& getCoinCount() const { return coinCount; }
    bool getGiftOffered() const { return giftOffered; }
    eng::Menu* getMenu() const;

    JieSuan() = default;

private:
    void buildScreen(const RunResults::RunFigures& figures);
    void buildActors(int heroKind, int petKind);
    void addSparks();
    void refreshRoleRecord();
    /// Opens the gift-pack pop-up (added at order 1000) with its bounce.
    void openGiftPack();

    RunResults::CountUp runCount;
    RunResults::CountUp finalCount;
    RunResults::CountUp coinCount;
    bool giftOffered = false;
    bool musicPlayed = false;
};
