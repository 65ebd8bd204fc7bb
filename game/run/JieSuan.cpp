/*
 * Shows the outcome of an endless run and settles it in the profile. initWithKinds() turns the
 * profile's figures into three target amounts, updates the ranking and the best score, builds the
 * picture and starts the first count-up; the callbacks then hand over from one to the next. The
 * amounts are kept as members because the count-ups, the touch shortcut and the run report read
 * them, so they have to be set before those start. onEnter() and onExit() attach and detach the
 * touch listener and the pop-up notifications, which switch input off and on through closeTouch()
 * and startTouch().
 */
#include "game/run/JieSuan.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/actors/ActorArmature.h"
#include "game/actors/ActorAssets.h"
#include "game/actors/BaseHero.h"
#include "game/actors/BasePet.h"
#include "game/actors/HeroFactory.h"
#include "game/actors/PetFactory.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/Assists.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/core/ScreenNames.h"
#include "game/core/WatchedRun.h"
#include "game/data/User.h"
#include "game/run/ResultsAssets.h"
#include "game/run/ResultsWidgets.h"
#include "game/run/RunExits.h"
#include "game/run/RunSprites.h"
#include "game/screens/DaLiBaoLayer.h"
#include "game/screens/ScreenNotifications.h"

namespace {
// Keys of the scheduled callbacks. schedule() and unschedule() must use the same key, or a
// finished count-up would keep running beside the next one.
constexpr const char* kRunScoreKey = "JieSuan::update_bxScore";
constexpr const char* kFinalScoreKey = "JieSuan::update_midscore";
constexpr const char* kCoinKey = "JieSuan::update_jinbiScore";
constexpr const char* kGiftKey = "JieSuan::tanlibao";
const eng::Size kTitleSize(480, 110);
const eng::Size kPanelSize(500, 420);
/// The panel stands left of the middle: the hero and the pet take their
/// places right of the middle, beside it rather than over its figures.
constexpr float kPanelShiftX = 280.f;
// The title, the panel and the captions are placed by getContentSize() of the finished sprite, so
// a change here moves their neighbours only as far as the sprite really takes the new size.
const eng::Size kRingSize(400, 400);
const eng::Size kRaysSize(360, 360);
const eng::Size kCaptionSize(170, 48);
const eng::Size kButtonSize(200, 80);
const eng::Size kSparkSize(64, 64);
constexpr int kSparks = 5;
constexpr float kHeroScale = 1.5f;
constexpr float kPetOffsetX = 100.f;

// Cuts the fraction off instead of rounding: 1234.9 gives "1234". The value has to fit an int.
std::string number(float v) {
    return std::to_string(int(v));
}

/// A caption picture with its value label to its right, in `panel`.
eng::Node* addRow(eng::Node* panel, const char* caption, float y, const std::string& text) {
    // The caption's left edge stands 40 px inside the panel. With a caption 170 wide its centre is
    // at 125, its right edge at 210 and the value starts at 230.
    eng::Sprite* c = RunSprites::frame(caption, kCaptionSize);
    c->setPosition(40 + c->getContentSize().width / 2, y);
    panel->addChild(c);
    eng::Node* label =
        ResultsWidgets::digits(text, ResultsAssets::kSmallDigits, ResultsAssets::kSmallDigitW,
                               ResultsAssets::kSmallDigitH);
    // Anchored at its left edge, so a number that gains digits while counting grows to the right
    // and does not creep over the caption.
    label->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    label->setPosition(c->getPositionX() + c->getContentSize().width / 2 + 20, y);
    panel->addChild(label);
    return label;
}
}  // namespace

JieSuan* JieSuan::create(int heroKind, int petKind) {
    auto* screen = new JieSuan();
    if (screen->initWithKinds(heroKind, petKind)) {
        screen->autorelease();
        return screen;
    }
    // A screen that failed to initialise was not handed to the autorelease pool yet, so it is
    // deleted here. The destructor copes with a listener that was not created.
    delete screen;
    return nullptr;
}

JieSuan::~JieSuan() {
    // Gives back the retain() of initWithKinds(). The pointer is still null when initialisation
    // stopped before the listener was made.
    if (touchListener) touchListener->release();
}

bool JieSuan::initWithKinds(int heroKind, int petKind) {
    setScreenName(ScreenNames::kEndlessResults);
    if (!eng::Layer::init()) return false;
    ResultsWidgets::loadAtlas(ResultsAssets::kAtlasEndless);
    ResultsWidgets::loadAtlas(ResultsAssets::kAtlasTexts);
    ResultsWidgets::loadAtlas(ResultsAssets::kAtlasBallFire);

    buildActors(heroKind, petKind);

    // The figures are read once and passed on to buildScreen(), so the amounts and the distance
    // row come from the same reading of the profile.
    const RunResults::RunFigures figures = RunResults::figuresFromProfile();
    const RunResults::Amounts a = RunResults::endlessAmounts(figures);
    finalScore = a.finalScore;
    runScore = a.runScore;
    coinsEarned = a.coinsEarned;

    // The tests below short-circuit: for a watched or assisted run updateDailyBest() is not even
    // called, so the ranking list keeps its entries. Sorting is needed only when that call reports
    // a change.
    GameGlobal* g = GameGlobal::getInstance();
    // A run watched again credits nothing: no ranking, best score or report.
    const bool watched = WatchedRun::active();
    // An assisted run earns its gold but stays off the daily ranking.
    if (!watched && !Assists::lastRun().changesPlay() &&
        RunResults::updateDailyBest(g->rankInfos, finalScore))
        g->sortRank();

    // The best score takes this run in before the screen shows it (shown
    // first, it read the old best: 0 after a new player's first run).
    User* u = g->user;
    // Compares figures.score, not finalScore, which is what the ranking takes. An equal score
    // leaves the record as it is.
    if (!watched && u && u->getLsSroce() < figures.score) u->setLsSroce(figures.score);
    buildScreen(figures);
    ResultsWidgets::addAssistMark(this);
    refreshRoleRecord();

    // Run score, then final score, then gold.
    runCount = RunResults::CountUp(runScore);
    // These two are prepared now but not scheduled; the callback before them starts them. Only the
    // run score is ticking when the screen opens.
    finalCount = RunResults::CountUp(finalScore);
    coinCount = RunResults::CountUp(coinsEarned);
    schedule([this](float dt) { update_bxScore(dt); }, 0.f, kRunScoreKey);

    // Retained because the listener is registered in onEnter(), after this method, and must
    // outlive its removal in onExit() so that it can be registered again.
    touchListener = eng::EventListenerTouchOneByOne::create();
    touchListener->retain();
    touchListener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        finishCountUps();
        return true;
    };

    // The gift pack: built hidden with the screen, one draw whether it pops up.
    if (DaLiBaoLayer* gift = DaLiBaoLayer::create()) {
        addChild(gift, kZGift);
        giftLayer = gift;
    }
    // 0 to 30 are 31 of the 100 possible draws. The draw stands first in the condition, so it is
    // taken in a watched run too and the sequence of random numbers does not depend on that flag.
    if (GameRandom::next(0, 99) <= kGiftChance && !watched) {
        giftOffered = true;
        scheduleOnce([this](float dt) { tanlibao(dt); }, kGiftDelay, kGiftKey);
    }

    // Comes after the three amounts are stored, since sendRequest() copies them from the members.
    if (!watched) sendRequest();
    return true;
}

void JieSuan::buildActors(int heroKind, int petKind) {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    // A kind other than these two falls back to kNian, so the factory is asked for one of three
    // known heroes.
    if (heroKind != HeroFactory::kChaZiMo && heroKind != HeroFactory::kDouBi)
        heroKind = HeroFactory::kNian;
    hero = HeroFactory::create(heroKind);
    if (hero) {
        // A picture of the hero: no physics, only the run animation.
        hero->unscheduleAllCallbacks();
        eng::Node* role = hero->getRole();
        // The armature's width is preferred for placing the hero; the hero's own size stands in
        // when there is no role node. The hero then stands one such width right of the middle.
        const float armW = role ? role->getContentSize().width : hero->getSize().width;
        if (role) ActorArmature::play(role, ActorAssets::kAnimRun);
        hero->setPosition(w.width / 2 + armW, w.height / 2.5f);
        hero->setScale(kHeroScale);
        addChild(hero, kZHero);
    }
    pet = PetFactory::newBasePetInstance(petKind);
    if (pet) {
        // The pet floats 100 px left of the hero, or of the middle when there is no hero. On a
        // screen 720 high it is at 480, the hero at 288.
        pet->setPosition((hero ? hero->getPositionX() : w.width / 2) - kPetOffsetX,
                         w.height / 1.5f);
        pet->setScale(kHeroScale);
        addChild(pet, kZHero);
    }
}

void JieSuan::buildScreen(const RunResults::RunFigures& figures) {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    eng::Sprite* bg = RunSprites::file(ResultsAssets::kEndlessBackground, w);
    bg->setPosition(w.width / 2, w.height / 2);
    addChild(bg, kZBackground);

    eng::Sprite* title = RunSprites::frame(ResultsAssets::kEndlessTitle, kTitleSize);
    title->setPosition(w.width / 2, w.height - title->getContentSize().height / 2 - 10);
    addChild(title, 2);

    eng::Sprite* panel = RunSprites::frame(ResultsAssets::kEndlessPanel, kPanelSize);
    panel->setPosition(w.width / 2 - kPanelShiftX, w.height / 2 - 20);
    // Order 1 puts the panel over the ring and rays, which are added later at order 0. Title (2),
    // sparks (3), menu (10), actors (20) and gift pack (1000) follow above it.
    addChild(panel, 1);

    // Two light pictures turning behind the panel.
    eng::Sprite* ring = RunSprites::frame(ResultsAssets::kLightRing, kRingSize);
    ring->setPosition(panel->getPosition());
    // 10 degrees in 0.1 s is one turn in 3.6 s; the rays' 12 degrees make it 3 s, so the two
    // pictures drift against each other.
    ring->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 10.f)));
    addChild(ring, 0);
    eng::Sprite* rays = RunSprites::frame(ResultsAssets::kLightRays, kRaysSize);
    rays->setPosition(panel->getPosition());
    rays->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 12.f)));
    addChild(rays, 0);

    const eng::Size p = panel->getContentSize();
    User* u = GameGlobal::getInstance()->user;
    // Rows are placed in the panel's own space, measured down from its top edge: in a panel 420
    // high they stand at 380, 220, 150 and 80, with the big final score at 300. The best score and
    // the distance get their text here for good; the other three begin at "0" and belong to the
    // count-ups.
    bestLabel = addRow(panel, ResultsAssets::kBestCaption, p.height - 40,
                       std::to_string(u ? u->getLsSroce() : 0));
    finalScoreLabel = ResultsWidgets::digits("0", ResultsAssets::kBigDigits,
                                             ResultsAssets::kBigDigitW, ResultsAssets::kBigDigitH);
    finalScoreLabel->setPosition(p.width / 2, p.height - 120);
    panel->addChild(finalScoreLabel);
    distanceLabel = addRow(panel, ResultsAssets::kDistanceCaption, p.height - 200,
                           std::to_string(RunResults::endlessDistance(figures)));
    scoreLabel = addRow(panel, ResultsAssets::kRunScoreCaption, p.height - 270, "0");
    coinLabel = addRow(panel, ResultsAssets::kCoinsCaption, p.height - 340, "0");

    addSparks();

    eng::MenuItemSprite* back =
        ResultsWidgets::button(ResultsAssets::kBack, ResultsAssets::kBackPressed, kButtonSize,
                               [this](eng::Ref* sender) { Js_menu(sender); });
    // Without the button there is no menu at all, and getMenu() then returns null; its callers
    // test for that.
    if (!back) return;
    back->setTag(kBack);
    // Hangs 5 px below the panel. On a screen 720 high, with a panel of 420 and a button of 80,
    // the centre is at 340 - 210 - 40 - 5 = 85.
    back->setPosition(panel->getPositionX(),
                      panel->getPositionY() - p.height / 2 - back->getContentSize().height / 2 - 5);
    eng::Menu* menu = eng::Menu::create(back, nullptr);
    if (!menu) return;
    // With the menu at the origin, positions of its items are positions in the layer, which is why
    // the panel's coordinates can be used for them directly.
    menu->setPosition(0, 0);
    addChild(menu, 10, kMenu);
    // Watch the run again: beside the back button, under the panel's right half.
    if (eng::MenuItemSprite* watch = ResultsWidgets::watchButton(kButtonSize, kWatch)) {
        watch->setPosition(back->getPositionX() + kButtonSize.width + 20, back->getPositionY());
        menu->addChild(watch);
    }
}

void JieSuan::addSparks() {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    for (int i = 0; i < kSparks; ++i) {
        eng::Sprite* s = RunSprites::frame(ResultsAssets::kSpark, kSparkSize);
        s->setPosition(float(GameRandom::next(0, int(w.width))),
                       float(GameRandom::next(0, int(w.height))));
        // The first three sparks keep their full size, the last two are halved. The time drawn
        // below is an integer division: 1 gives 0, 2 and 3 give 1, 4 and 5 give 2.
        if (i >= 3) s->setScale(0.5f);
        // 0, 1 or 2 s per fade; a zero fade still lasts one frame, so the
        // endless repeat always lets the frame end.
        const float seconds = std::max(float(GameRandom::next(1, 5) / 2), 1.f / 60.f);
        // Reduced flashing: the sparks stay lit (the draw above still happens,
        // so the run's random numbers stay the same).
        if (!Assists::current().reduceFlashing)
            s->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::FadeOut::create(seconds), eng::FadeIn::create(seconds), nullptr)));
        addChild(s, 3);
    }
}

void JieSuan::refreshRoleRecord() {
    User* u = GameGlobal::getInstance()->user;
    // Roles count from 1, the list from 0: role 3 is entry 2. Without a profile, or with a role
    // outside the list, the global record stays as it was.
    const int i = RoleInfo::getCurrentRole() - 1;
    if (!u || i < 0 || i >= int(u->roleList.size())) return;
    GameGlobal::getInstance()->roleInfo = u->roleList[size_t(i)];
}

eng::Menu* JieSuan::getMenu() const {
    return dynamic_cast<eng::Menu*>(getChildByTag(kMenu));
}

void JieSuan::onEnter() {
    eng::Layer::onEnter();
    // onEnter() can run again for the same screen; the flag keeps the music from starting over,
    // while the observers and the listener have to be added again.
    if (!musicPlayed) {
        musicPlayed = true;
        Music::getInstance()->playBackroundMusic(SoundNames::kWin, false);
    }
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref* o) { closeTouch(o); }, ScreenNotifications::kCloseTouch);
    nc->addObserver(
        this, [this](eng::Ref* o) { startTouch(o); }, ScreenNotifications::kStartTouch);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener, this);
}

void JieSuan::onExit() {
    // Mirrors onEnter(). The callbacks capture this object, so one left behind could be called
    // after the screen is destroyed.
    auto* nc = eng::NotificationCenter::getInstance();
    nc->removeObserver(this, ScreenNotifications::kCloseTouch);
    nc->removeObserver(this, ScreenNotifications::kStartTouch);
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
    eng::Layer::onExit();
}

void JieSuan::sendRequest() {
    User* u = GameGlobal::getInstance()->user;
    if (!u) {
        eng::logWarning("JieSuan: no profile; the run report is not sent");
        return;
    }
    RunResults::Amounts a;
    a.finalScore = finalScore;
    a.runScore = runScore;
    a.coinsEarned = coinsEarned;
    RunResults::sendGameOver(RunResults::makeReport(*u, a));
}

void JieSuan::update_bxScore(float /*dt*/) {
    const bool done = runCount.tick();
    // Written before the test for the end, so the last tick's value still reaches the label. Then
    // this callback removes itself and starts the final score.
    ResultsWidgets::setText(scoreLabel, number(runCount.getShown()));
    if (!done) return;
    unschedule(kRunScoreKey);
    schedule([this](float dt) { update_midscore(dt); }, 0.f, kFinalScoreKey);
}

void JieSuan::update_midscore(float /*dt*/) {
    const bool done = finalCount.tick();
    ResultsWidgets::setText(finalScoreLabel, number(finalCount.getShown()));
    if (!done) return;
    unschedule(kFinalScoreKey);
    schedule([this](float dt) { update_jinbiScore(dt); }, 0.f, kCoinKey);
}

void JieSuan::update_jinbiScore(float /*dt*/) {
    const bool done = coinCount.tick();
    ResultsWidgets::setText(coinLabel, number(coinCount.getShown()));
    // The last link of the chain: nothing is scheduled after the gold.
    if (done) unschedule(kCoinKey);
}

void JieSuan::finishCountUps() {
    // Which of the three is running is not tracked, so all keys are removed. That also breaks the
    // chain: a touch during the run score means the later callbacks are not scheduled. A further
    // touch writes the same targets again.
    unschedule(kRunScoreKey);
    unschedule(kFinalScoreKey);
    unschedule(kCoinKey);
    runCount.finish();
    finalCount.finish();
    coinCount.finish();
    ResultsWidgets::setText(scoreLabel, number(runScore));
    ResultsWidgets::setText(finalScoreLabel, number(finalScore));
    ResultsWidgets::setText(coinLabel, number(coinsEarned));
}

void JieSuan::tanlibao(float /*dt*/) {
    openGiftPack();
}

void JieSuan::openGiftPack() {
    // The gift pack (added inactive at kZGift) opens with its scale bounce.
    auto* gift = dynamic_cast<DaLiBaoLayer*>(giftLayer);
    if (!gift) {
        eng::logInfo("JieSuan: no gift pack to show");
        return;
    }
    // Makes the pack active before the bounce, which lasts 0.2 + 0.15 + 0.1 + 0.15 = 0.6 s and
    // ends at scale 1.
    gift->startTouch();
    giftLayer->runAction(eng::Sequence::create(
        eng::ScaleTo::create(0.2f, 0.8f), eng::ScaleTo::create(0.15f, 1.f),
        eng::ScaleTo::create(0.1f, 0.9f), eng::ScaleTo::create(0.15f, 1.f), nullptr));
}

void JieSuan::Js_menu(eng::Ref* /*sender*/) {
    Music::getInstance()->playYxMusic(SoundNames::kBuy);
    // A watched run has its own way out and must return here, or the ready screen would be opened
    // on top of it.
    if (WatchedRun::active()) {
        RunExits::leaveWatched();
        return;
    }
    RunExits::openReadyLoading();
}

void JieSuan::startTouch(eng::Ref* /*sender*/) {
    if (touchListener) touchListener->setEnabled(true);
    if (eng::Menu* m = getMenu()) m->setEnabled(true);
}

void JieSuan::closeTouch(eng::Ref* /*sender*/) {
    // Listener and menu are switched as a pair, so a touch meant for the pop-up neither ends the
    // count-ups nor presses a button. The scheduled count-ups themselves go on.
    if (touchListener) touchListener->setEnabled(false);
    if (eng::Menu* m = getMenu()) m->setEnabled(false);
}
