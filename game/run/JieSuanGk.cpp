/*
 * Shows whether a stage was won or lost, with its stars, gold and score, and leads on to the next
 * stage, a retry or the level selection. Two chains run side by side: the count-ups (gold, then
 * score) and, after a win, the stars, which xx_action() flies in one by one. A touch sends both to
 * their end through finishAll(). The chapter prize waits for two events in either order, the end
 * of the star show and a successful answer to the run report; both lead to showGrantedPrize(),
 * which opens it once. init() must fix the result and the amounts before it sends the report or
 * builds the screen, because both depend on them.
 */
#include "game/run/JieSuanGk.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/ui/Menu.h"
#include "game/audio/Music.h"
#include "game/audio/SoundNames.h"
#include "game/core/Assists.h"
#include "game/core/GameGlobal.h"
#include "game/core/GameRandom.h"
#include "game/core/ScreenNames.h"
#include "game/core/WatchedRun.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/net/HttpNet.h"
#include "game/net/NetNames.h"
#include "game/platform/PlatformDialogs.h"
#include "game/run/ResultsAssets.h"
#include "game/run/ResultsWidgets.h"
#include "game/run/RunExits.h"
#include "game/run/RunSprites.h"
#include "game/screens/DaLiBaoLayer.h"
#include "game/screens/GKPrizeLayer.h"
#include "game/screens/ScreenNotifications.h"

namespace {
// Each key has to be the same in schedule() and unschedule(); finishAll() relies on them to stop a
// count-up from outside.
constexpr const char* kCoinKey = "JieSuanGk::update_jiangli";
constexpr const char* kScoreKey = "JieSuanGk::update_fenshu";
constexpr const char* kGiftKey = "JieSuanGk::tanlibao";
const eng::Size kStarSize(110, 110);
const eng::Size kPanelSize(540, 250);
const eng::Size kCaptionSize(170, 48);
const eng::Size kIconSize(48, 48);
const eng::Size kButtonSize(200, 80);
const eng::Size kBannerSize(240, 90);
const eng::Size kRaysSize(250, 250);
constexpr float kStarGap = 10.f;
constexpr float kStarFlyIn = 100.f;  ///< px left of its place where a star starts
constexpr float kShakeDegrees = 0.1745329f;
constexpr float kShakeScale = 1.005f;
/// Stages per chapter (chapter one has five).
constexpr int kLastStage[3] = {5, 6, 6};
/// Chapter keys of the profile's stage records.
constexpr const char* kChapterKeys[3] = {"1", "2", "3"};
/// Prize-pop-up kinds of chapters one, two and three.
constexpr int kPrizeKinds[3] = {0, 2, 3};

// Drops the fraction: 87.6 is shown as "87".
std::string number(float v) {
    return std::to_string(int(v));
}

// May be null when no profile is loaded, so the callers test the result.
User* profile() {
    return GameGlobal::getInstance()->user;
}

/// Whether the profile says chapter `chapter` (0 to 2) is unlocked.
bool chapterUnlocked(int chapter) {
    // The state of a chapter's first stage stands for the whole chapter: 1 means unlocked. No
    // profile, no record of the chapter or an empty stage list counts as locked. Index 1 looks up
    // key "2".
    User* u = profile();
    if (!u) return false;
    auto it = u->chapterStages.find(kChapterKeys[chapter]);
    return it != u->chapterStages.end() && !it->second.empty() && it->second[0].getState() == 1;
}
}  // namespace

eng::Scene* JieSuanGk::createScene() {
    eng::Scene* scene = eng::Scene::create();
    JieSuanGk* layer = create();
    if (!scene || !layer) return nullptr;
    scene->addChild(layer);
    return scene;
}

JieSuanGk* JieSuanGk::create() {
    return eng::createWith<JieSuanGk>();
}

JieSuanGk::~JieSuanGk() {
    // Balances the retain() in init(); null if init() stopped early.
    if (touchListener) touchListener->release();
}

bool JieSuanGk::init() {
    setScreenName(ScreenNames::kStageResults);
    if (!eng::Layer::init()) return false;
    ResultsWidgets::loadAtlas(ResultsAssets::kAtlasStage);
    ResultsWidgets::loadAtlas(ResultsAssets::kAtlasTexts);

    User* u = profile();
    // Without a profile the stage counts as lost with no stars. The rating computed from these two
    // decides how many stars fly in, and the win flag picks the banner, the music, the second
    // button and the gift odds.
    stars = u ? u->getXingGK() : 0;
    won = u && u->getisWin();
    rating = RunResults::starRating(won, stars);

    const RunResults::Amounts a = RunResults::stageAmounts(RunResults::figuresFromProfile());
    finalScore = a.finalScore;
    coinsEarned = a.coinsEarned;
    // Started once the amounts are final; the worker reads nothing of the
    // screen. A run watched again reports nothing.
    if (!WatchedRun::active()) sendRequest();

    // Needs the win flag for its buttons, and creates the labels that the count-up scheduled below
    // writes to.
    buildScreen();
    ResultsWidgets::addAssistMark(this);

    coinCount = RunResults::CountUp(coinsEarned);
    scoreCount = RunResults::CountUp(finalScore);
    // Starts the gold alone; update_jiangli() schedules the score when the gold is done.
    schedule([this](float dt) { update_jiangli(dt); }, 0.f, kCoinKey);

    touchListener = eng::EventListenerTouchOneByOne::create();
    // Keeps the listener alive between init() and onEnter(), and across an exit and a new entry.
    touchListener->retain();
    touchListener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
        finishAll();
        return true;
    };

    // Drawn outside the condition, so a watched run uses up the same random number. The two bounds
    // are tested differently: with a bound of 30, "below" would hold for 30 of the 100 draws and
    // "at most" for 31.
    const int draw = GameRandom::next(0, 99);
    if (!WatchedRun::active() && (won ? draw < kGiftBelowWon : draw <= kGiftAtMostLost)) {
        giftOffered = true;
        scheduleOnce([this](float dt) { tanlibao(dt); }, kGiftDelay, kGiftKey);
    }
    return true;
}

void JieSuanGk::buildScreen() {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    eng::Sprite* dimmer = RunSprites::file(ResultsAssets::kDimmer, w);
    dimmer->setPosition(w.width / 2, w.height / 2);
    addChild(dimmer, kZBackground);
    eng::Sprite* shade = RunSprites::file(ResultsAssets::kStageShade, w);
    shade->setPosition(w.width / 2, w.height / 2);
    addChild(shade, kZBackground);

    // The star node spans the screen and turns about its centre when it shakes.
    starNode = eng::Node::create();
    // As large as the screen and centred on it, so its children can use screen coordinates, and
    // starHome holds such points.
    starNode->setContentSize(w);
    starNode->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    starNode->setPosition(w.width / 2, w.height / 2);
    addChild(starNode, 1, kStarNode);
    float starH = kStarSize.height;
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* empty = RunSprites::frame(ResultsAssets::kEmptyStar, kStarSize);
        const float sw = empty->getContentSize().width;
        starH = empty->getContentSize().height;
        // Comes to w.width / 2 + (i - 1) * sw: on a screen 1280 wide with stars of 110 the centres
        // are 530, 640 and 750. The places are stored because the fly-in and finishAll() both
        // bring the stars there.
        const eng::Vec2 home(w.width / 2 - sw - kStarGap + float(i) * sw + kStarGap, w.height / 2);
        starHome[size_t(i)] = home;
        empty->setPosition(home);
        starNode->addChild(empty, 10, kFirstEmptyStar + i);
        eng::Sprite* full = RunSprites::frame(ResultsAssets::kFullStar, kStarSize);
        full->setPosition(home);
        // Hidden on top of its empty twin until xx_action() or finishAll() shows it. Both find it
        // by the tag given below, so the three tags must stay consecutive.
        full->setVisible(false);
        starNode->addChild(full, kZFullStar, kFirstFullStar + i);
    }

    eng::Sprite* panel = RunSprites::frame(ResultsAssets::kStagePanel, kPanelSize);
    const eng::Size p = panel->getContentSize();
    // Leaves 5 px under the stars: on a screen 720 high, with stars of 110 and a panel of 250, the
    // centre is at 360 - 55 - 125 - 5 = 175.
    panel->setPosition(w.width / 2, w.height / 2 - starH / 2 - p.height / 2 - 5);
    addChild(panel, 1);

    eng::Sprite* coinCaption = RunSprites::frame(ResultsAssets::kStageCoinsCaption, kCaptionSize);
    coinCaption->setPosition(40 + coinCaption->getContentSize().width / 2, p.height * 0.68f);
    panel->addChild(coinCaption);
    eng::Sprite* gold = RunSprites::frame(ResultsAssets::kGoldIcon, kIconSize);
    // Half an icon of space on either side: with a caption 170 wide and an icon of 48, the caption
    // ends at 210, the icon covers 234 to 282 and the number starts at 306.
    gold->setPosition(coinCaption->getPositionX() + coinCaption->getContentSize().width / 2 +
                          gold->getContentSize().width,
                      coinCaption->getPositionY());
    panel->addChild(gold);
    coinLabel = ResultsWidgets::digits("0", ResultsAssets::kSmallDigits,
                                       ResultsAssets::kSmallDigitW, ResultsAssets::kSmallDigitH);
    // The left anchor keeps the first digit in place while the number grows; the score label below
    // shares its x, so both numbers line up.
    coinLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    coinLabel->setPosition(gold->getPositionX() + gold->getContentSize().width,
                           gold->getPositionY());
    panel->addChild(coinLabel);

    eng::Sprite* scoreCaption = RunSprites::frame(ResultsAssets::kStageScoreCaption, kCaptionSize);
    scoreCaption->setPosition(coinCaption->getPositionX(), p.height * 0.32f);
    panel->addChild(scoreCaption);
    scoreLabel = ResultsWidgets::digits("0", ResultsAssets::kSmallDigits,
                                        ResultsAssets::kSmallDigitW, ResultsAssets::kSmallDigitH);
    scoreLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    scoreLabel->setPosition(coinLabel->getPositionX(), scoreCaption->getPositionY());
    panel->addChild(scoreLabel);

    // Both buttons share this handler, so their tags alone tell them apart.
    auto handler = [this](eng::Ref* sender) { JsGK_menu(sender); };
    eng::MenuItemSprite* back = ResultsWidgets::button(
        ResultsAssets::kStageBack, ResultsAssets::kStageBackPressed, kButtonSize, handler);
    eng::MenuItemSprite* onward =
        won ? ResultsWidgets::button(ResultsAssets::kNext, ResultsAssets::kNextPressed, kButtonSize,
                                     handler)
            : ResultsWidgets::button(ResultsAssets::kRetry, ResultsAssets::kRetryPressed,
                                     kButtonSize, handler);
    // The menu is built with both buttons or not at all; in the second case getMenu() returns
    // null.
    if (!back || !onward) return;
    const eng::Size b = back->getContentSize();
    // The buttons overlap the panel's lower edge by 20 px, but do not sink below the screen: with
    // the panel's centre at 175 and a button height of 80 the second term is 30, so 40 is used and
    // the lower edge rests at 0.
    const float by =
        std::max(b.height / 2, panel->getPositionY() - p.height / 2 - b.height / 2 + 20);
    // The outer edges of the two buttons line up with the panel's edges.
    back->setPosition(panel->getPositionX() - p.width / 2 + b.width / 2, by);
    back->setTag(kBack);
    onward->setPosition(panel->getPositionX() + p.width / 2 - b.width / 2, by);
    onward->setTag(won ? kNext : kRetry);
    // The lost stage's button plays it again: it says so (its picture is the
    // revive offer's plain give-up button).
    if (!won) ResultsWidgets::caption(onward, ResultsAssets::kRetryCaption);
    eng::Menu* menu = eng::Menu::create(back, onward, nullptr);
    if (!menu) return;
    menu->setPosition(0, 0);
    addChild(menu, 10, kMenu);
    // Watch the run again: right of the panel, clear of the buttons under
    // it and of the chapter prize's button over them.
    if (eng::MenuItemSprite* watch = ResultsWidgets::watchButton(kButtonSize, kWatch)) {
        // The 20 px are a clear gap, because half the button's own width is added to them.
        watch->setPosition(
            panel->getPositionX() + p.width / 2 + 20 + watch->getContentSize().width / 2,
            panel->getPositionY());
        menu->addChild(watch);
    }
}

eng::Menu* JieSuanGk::getMenu() const {
    return dynamic_cast<eng::Menu*>(getChildByTag(kMenu));
}

void JieSuanGk::onEnter() {
    eng::Layer::onEnter();
    auto* nc = eng::NotificationCenter::getInstance();
    nc->addObserver(
        this, [this](eng::Ref* o) { closeTouch(o); }, ScreenNotifications::kCloseTouch);
    nc->addObserver(
        this, [this](eng::Ref* o) { startTouch(o); }, ScreenNotifications::kStartTouch);
    nc->addObserver(
        this, [this](eng::Ref* o) { unlockGK(o); }, NetNotify::kUnlockDGK);
    nc->addObserver(
        this, [this](eng::Ref*) { onRunReported(); }, NetNotify::kRunReported);
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener, this);
    // What follows belongs to the first entry. Run again, it would add a second banner and restart
    // the music and the star chain; the registrations above are needed at each entry, since
    // onExit() removes them.
    if (entered) return;
    entered = true;
    if (won) {
        Music::getInstance()->playBackroundMusic(SoundNames::kWin, false);
        win(starNode);
    } else {
        Music::getInstance()->playBackroundMusic(SoundNames::kFailure, false);
        shibai(starNode);
    }
}

void JieSuanGk::onExit() {
    // Removes the four observers and the listener that onEnter() added. Their callbacks hold this
    // object and must not outlast it; an observer added there needs its line here as well.
    auto* nc = eng::NotificationCenter::getInstance();
    nc->removeObserver(this, ScreenNotifications::kCloseTouch);
    nc->removeObserver(this, ScreenNotifications::kStartTouch);
    nc->removeObserver(this, NetNotify::kUnlockDGK);
    nc->removeObserver(this, NetNotify::kRunReported);
    eng::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
    eng::Layer::onExit();
}

void JieSuanGk::sendRequest() {
    User* u = profile();
    if (!u) {
        eng::logWarning("JieSuanGk: no profile; the stage report is not sent");
        return;
    }
    // Gold and final score are filled in; the run score keeps its default. Both members have to be
    // set before this is called.
    RunResults::Amounts a;
    a.finalScore = finalScore;
    a.coinsEarned = coinsEarned;
    RunResults::sendCheckpointOver(RunResults::makeReport(*u, a));
}

void JieSuanGk::update_jiangli(float /*dt*/) {
    const bool done = coinCount.tick();
    // The label is updated before the end is tested, so the closing value is shown too. After that
    // the score takes over from the gold.
    ResultsWidgets::setText(coinLabel, number(coinCount.getShown()));
    if (!done) return;
    unschedule(kCoinKey);
    schedule([this](float dt) { update_fenshu(dt); }, 0.f, kScoreKey);
}

void JieSuanGk::update_fenshu(float /*dt*/) {
    const bool done = scoreCount.tick();
    ResultsWidgets::setText(scoreLabel, number(scoreCount.getShown()));
    if (done) unschedule(kScoreKey);
}

void JieSuanGk::win(eng::Node* node) {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    // One star height over the middle: 470 on a screen 720 high. Rays and banner are children of
    // the star node, so they shake along with the stars.
    const float above = w.height / 2 + kStarSize.height;
    eng::Sprite* rays = RunSprites::frame(ResultsAssets::kWinRays, kRaysSize);
    rays->setPosition(w.width / 2, above);
    rays->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 12.f)));
    node->addChild(rays, 1);
    eng::Sprite* yes = RunSprites::frame(ResultsAssets::kWinBanner, kBannerSize);
    yes->setPosition(w.width / 2, above);
    node->addChild(yes, 2);
    // Starts the star chain last, when the banner is in place.
    xx_action();
}

void JieSuanGk::shibai(eng::Node* node) {
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    // A lost stage shows its banner and no more: the star chain is not started, so its closing
    // call to unlockGK() does not come from here.
    eng::Sprite* lose = RunSprites::frame(ResultsAssets::kLoseBanner, kBannerSize);
    lose->setPosition(w.width / 2, w.height / 2 + kStarSize.height);
    node->addChild(lose, 2);
}

void JieSuanGk::xx_action() {
    // Runs once per star and once more to finish. starCursor is the tag of the next star, so with
    // a rating of 2 the third call finds 2 >= 2, resets the cursor and reports the stars as shown.
    // A rating of 0 gets there at once.
    if (starCursor - kFirstFullStar >= rating) {
        starCursor = kFirstFullStar;
        unlockGK(nullptr);
        return;
    }
    auto* star = dynamic_cast<eng::Sprite*>(starNode->getChildByTag(starCursor));
    if (!star) return;
    const eng::Vec2 home = starHome[size_t(starCursor - kFirstFullStar)];
    // Start of the flight: 100 px to the left, twice the size and turned by 60 degrees. The three
    // actions in the Spawn below undo this together in 0.5 s.
    star->setPosition(home.x - kStarFlyIn, home.y);
    star->setVisible(true);
    star->setScale(2.f);
    star->setRotation(-60.f);
    // Advanced before the action starts, because the sequence ends by calling this method again
    // for the next star. One round takes 0.5 + 0.2 = 0.7 s, so three stars are done after 2.1 s.
    ++starCursor;
    star->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::ScaleTo::create(0.5f, 1.f), eng::MoveTo::create(0.5f, home),
                           eng::RotateTo::create(0.5f, 0.f), nullptr),
        eng::CallFunc::create([this] { zhendong(); }), eng::DelayTime::create(0.2f),
        eng::CallFunc::create([this] { xx_action(); }), nullptr));
}

void JieSuanGk::zhendong() {
    char sound[32];
    // winStarSound numbers the sound, so each landing plays the next one. snprintf() cuts a name
    // that would not fit the buffer.
    std::snprintf(sound, sizeof sound, SoundNames::kWinStarFormat, winStarSound);
    Music::getInstance()->playYxMusic(sound);
    ++winStarSound;
    // Tested after the sound, so reduced shaking leaves the landing audible.
    if (Assists::current().reduceShake) return;
    // 0.1 s out and 0.1 s back to exactly 0 degrees and scale 1, so repeated shakes do not add up.
    // It fills the 0.2 s pause before the next star sets off.
    starNode->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::RotateTo::create(0.1f, kShakeDegrees),
                                                 eng::ScaleTo::create(0.1f, kShakeScale), nullptr),
                              eng::Spawn::create(eng::RotateTo::create(0.1f, 0.f),
                                                 eng::ScaleTo::create(0.1f, 1.f), nullptr),
                              nullptr));
}

void JieSuanGk::unlockGK(eng::Ref* /*sender*/) {
    // Reached from the end of the star chain, from finishAll() after a win and from the kUnlockDGK
    // notification. Several calls do no harm to the prize, since showGrantedPrize() has its own
    // once-only flag.
    starsShown = true;
    showGrantedPrize();
}

void JieSuanGk::onRunReported() {
    HttpNet* net = GameGlobal::getInstance()->net;
    // The first answer counts and later ones are ignored. Without a net object the flag stays
    // clear, so a later notification is still examined.
    if (reportAnswered || !net) return;
    reportAnswered = true;
    // Code 0 is taken as success; with another code the prize stays closed for this screen.
    granted = net->outcome(Endpoint::kCheckpointOver).code == 0;
    showGrantedPrize();
}

void JieSuanGk::showGrantedPrize() {
    // The prize pops up once, when this run's report was answered with the
    // chapter's full-star reward (first_on = 1: the reward was granted).
    const int chapter = GkInfo::currentDGk;
    // Called after each of the two events, so the first call normally stops at the flag that is
    // still missing and the second goes through. The range test also guards the two tables, which
    // have entries for chapters 0 to 2.
    User* u = profile();
    if (!starsShown || !granted || prizeDone || !u || chapter < 0 || chapter > 2) return;
    // No amount means no prize. prizeDone is left unset in that case, so a later call may still
    // succeed.
    const int amount = u->getPrizeGkCoin();
    if (amount <= 0) return;
    // Set before the pop-up opens, so that a touch, which calls unlockGK() again, cannot bring up
    // a second one. The chapter's stages are then marked in the profile: chapter 1 marks the list
    // under "2" and shows prize kind 2.
    prizeDone = true;
    auto it = u->chapterStages.find(kChapterKeys[chapter]);
    if (it != u->chapterStages.end())
        for (GkInfo& stage : it->second) stage.setFirst_on(1);
    showChapterPrize(kPrizeKinds[chapter], amount);
}

void JieSuanGk::showChapterPrize(int kind, int amount) {
    // Noted before the pop-up is made, so the list names the prizes called for, including one that
    // could not be shown.
    prizesShown.push_back(kind);
    // The chapter-prize pop-up is built on first use (order kZPrize) and
    // slides in from above while it shows its toast(kind, amount).
    GKPrizeLayer* prize = dynamic_cast<GKPrizeLayer*>(prizeLayer);
    if (!prize) {
        prize = GKPrizeLayer::create();
        if (!prize) {
            eng::logWarning("JieSuanGk: chapter prize %d (%d) could not be shown", kind, amount);
            return;
        }
        addChild(prize, kZPrize);
        prizeLayer = prize;
    }
    const eng::Size w = eng::Director::getInstance()->getWinSize();
    // Starts one screen height up and takes 1 s to come down. Setting the position each time lets
    // a pop-up that was kept from before slide in again.
    prize->setPosition(0, w.height);
    prize->toast(kind, amount);
    prize->runAction(eng::MoveTo::create(1.f, eng::Vec2(0, 0)));
}

void JieSuanGk::tanlibao(float /*dt*/) {
    openGiftPack();
}

void JieSuanGk::openGiftPack() {
    // The gift pack is created here on first use (order kZGift), scaled to
    // 0.5 and bounced to 1.
    if (!giftLayer) {
        // A failed creation leaves giftLayer null, so a later call tries again.
        DaLiBaoLayer* created = DaLiBaoLayer::create();
        if (!created) return;
        addChild(created, kZGift);
        giftLayer = created;
    }
    auto* gift = dynamic_cast<DaLiBaoLayer*>(giftLayer);
    if (!gift) return;
    // The bounce has to start from 0.5 at each opening, because the one before ended at 1. It
    // takes 0.15 + 0.2 + 0.15 = 0.5 s.
    gift->setScale(0.5f);
    gift->startTouch();
    giftLayer->runAction(eng::Sequence::create(eng::ScaleTo::create(0.15f, 1.f),
                                               eng::ScaleTo::create(0.2f, 0.9f),
                                               eng::ScaleTo::create(0.15f, 1.f), nullptr));
}

void JieSuanGk::finishAll() {
    // Moves the cursor off the star being flown; the loop below then puts the stars in their final
    // state without the chain.
    starCursor = kStarsDone;
    if (won) {
        for (int i = 0; i < 3; ++i) {
            eng::Node* star = starNode->getChildByTag(kFirstFullStar + i);
            if (!star) continue;
            // The next step of the chain is a callback inside the star's own action, so stopping
            // the actions also stops the chain. Left running, it would fly in stars that are
            // already in place.
            star->stopAllActions();
            // Stars beyond the rating stay hidden: with a rating of 2 the third keeps its empty
            // picture.
            if (i >= rating) continue;
            star->setVisible(true);
            star->setPosition(starHome[size_t(i)]);
            star->setScale(1.f);
            star->setRotation(0.f);
        }
        // The chain was cut before its closing call, so the end of the star show is reported here.
        // The prize may open at this point if the answer has already come.
        unlockGK(nullptr);
    }
    // Both keys go, because the touch may fall in either count-up; with the gold stopped, the
    // score is not scheduled any more. The labels then get the targets directly.
    unschedule(kCoinKey);
    unschedule(kScoreKey);
    coinCount.finish();
    scoreCount.finish();
    ResultsWidgets::setText(coinLabel, number(coinsEarned));
    ResultsWidgets::setText(scoreLabel, number(finalScore));
}

void JieSuanGk::JsGK_menu(eng::Ref* sender) {
    // Passes the button's tag on; a sender that is not a node, or null, is ignored.
    if (auto* n = dynamic_cast<eng::Node*>(sender)) JsGK_menu(n->getTag());
}

void JieSuanGk::openStage(int chapter, int stage) {
    // The choice of stage travels in these two static values, so they are set before the loading
    // screen opens.
    GkInfo::currentDGk = chapter;
    GkInfo::currentXGK = stage;
    RunExits::openReadyLoading();
}

void JieSuanGk::JsGK_menu(int tag) {
    Music::getInstance()->playYxMusic(SoundNames::kBuy);
    // Stands before init() and the stage logic, so leaving a watched run changes neither the
    // global state nor the chosen stage.
    if (WatchedRun::active()) {
        RunExits::leaveWatched();
        return;
    }
    GameGlobal::getInstance()->init();
    // Chapters count from 0 and stages from 1: the last stage of the first chapter is chapter 0,
    // stage 5.
    const int chapter = GkInfo::currentDGk;
    const int stage = GkInfo::currentXGK;
    switch (tag) {
        case kBack:
            RunExits::openLevelSelect();
            break;
        case kNext:
            // The ends of chapters are handled before the plain step to stage + 1, which would
            // otherwise leave the chapter. Chapter 0, stage 5 leads to chapter 1, stage 1 if that
            // is unlocked, or else to a notice about the stars needed; chapter 0, stage 3 after a
            // win leads to stage 4.
            if (chapter == 2 && stage == kLastStage[2]) {
                openStage(chapter, stage);  // the very last stage: play it again
            } else if ((chapter == 0 || chapter == 1) && stage == kLastStage[chapter]) {
                if (chapterUnlocked(chapter + 1))
                    openStage(chapter + 1, 1);
                else
                    PlatformDialogs::messageBox(chapter == 0 ? ResultsAssets::kNeedStarsChapter2
                                                             : ResultsAssets::kNeedStarsChapter3,
                                                PlatformDialogs::kTitleNotice);
            } else if (won) {
                openStage(chapter, stage + 1);
            } else {
                // buildScreen() gives the kNext tag to a won stage only, so this notice answers a
                // call that brings the tag after a loss.
                PlatformDialogs::messageBox(ResultsAssets::kNextLocked,
                                            PlatformDialogs::kTitleNotice);
            }
            break;
        case kRetry:
            openStage(chapter, stage);
            break;
        default:
            break;
    }
}

void JieSuanGk::startTouch(eng::Ref* /*sender*/) {
    // Input comes back for the listener and the menu together; either may be missing.
    if (touchListener) touchListener->setEnabled(true);
    if (eng::Menu* m = getMenu()) m->setEnabled(true);
}

void JieSuanGk::closeTouch(eng::Ref* /*sender*/) {
    // With the listener off, touches on a pop-up do not reach finishAll(). Count-ups and star
    // actions are not paused by this.
    if (touchListener) touchListener->setEnabled(false);
    if (eng::Menu* m = getMenu()) m->setEnabled(false);
}
