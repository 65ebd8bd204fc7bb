#include "game/bot/AutoPlayer.h"

#include <algorithm>
#include <array>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "game/actors/BaseHero.h"
#include "game/bot/HeroForecast.h"
#include "game/core/WatchedRun.h"
#include "game/run/GameScene.h"
#include "game/run/InfiniteLayer.h"
#include "game/tutorial/XSYDLayer.h"
#include "game/tutorial/XSYDScene.h"

namespace {
constexpr int kJumpTouch = 201;  ///< touch ids of the bot's two fingers
constexpr int kFlyTouch = 202;
constexpr int kHintTouch = 203;
constexpr int kLatestStart = 30;  ///< ticks ahead a take-off is looked for
constexpr int kPriority = -1000;  ///< before every other update and timer of a tick
constexpr std::array<int, 5> kSecondTap = {10, 14, 18, 22, 26};
constexpr std::array<int, 5> kFlight = {15, 30, 50, 80, -1};

AutoPlayer* player = nullptr;
int installTarget = 0;
const void* installedOn = nullptr;  ///< the scheduler the bot is installed on

eng::Vec2 buttonPoint(GameScene* run, int tag) {
    InfiniteLayer* hud = run ? run->infiniteLayer : nullptr;
    return hud ? hud->convertToWorldSpace(hud->getButtonCentre(tag)) : eng::Vec2();
}

/// The first plan that starts at tick `w` and gets through, in the order a
/// player would try them: one jump, a double jump, a flight.
bool planAt(const HeroForecast& f, int w, Plan& out) {
    if (f.jumpCount() >= 1 && f.canJump()) {
        Plan p;
        p.jumpAt = w;
        if (f.survive(p) >= HeroForecast::kHorizon) return out = p, true;
        for (int k : kSecondTap) {
            p.jump2At = w + k;
            if (f.survive(p) >= HeroForecast::kHorizon) return out = p, true;
        }
    }
    if (f.energy() >= 5.f && f.canFly()) {
        for (int k : kFlight) {
            Plan p;
            p.flyAt = w;
            p.releaseAt = k < 0 ? -1 : w + k;
            if (f.survive(p) >= HeroForecast::kHorizon) return out = p, true;
        }
    }
    return false;
}
}  // namespace

void AutoPlayer::install() {
    // Scheduling again only keeps the one entry, so installing on an engine
    // started anew (tests run several) schedules the bot there too.
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    if (installedOn != scheduler || !player) {
        delete player;
        player = new AutoPlayer();
        installedOn = scheduler;
    }
    scheduler->scheduleUpdate(&installTarget, kPriority, false, [](float) {
        // A run watched again plays its recorded touches, not the bot's.
        if (player && !WatchedRun::active()) player->step(GameScene::MyThis);
    });
}

void AutoPlayer::uninstall() {
    if (!player) return;
    eng::Director::getInstance()->getScheduler()->unscheduleUpdate(&installTarget);
    if (player->holding) player->releaseFly(GameScene::MyThis);
    delete player;
    player = nullptr;
    installedOn = nullptr;
}

bool AutoPlayer::isInstalled() {
    return player != nullptr;
}

int AutoPlayer::getTaps() {
    return player ? player->taps : 0;
}

void AutoPlayer::tapJump(GameScene* run) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    const eng::Vec2 p = buttonPoint(run, InfiniteLayer::kJump);
    d->dispatchTouchBegan(kJumpTouch, p);
    d->dispatchTouchEnded(kJumpTouch, p);
    ++taps;
}

void AutoPlayer::pressFly(GameScene* run) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(
        kFlyTouch, buttonPoint(run, InfiniteLayer::kFly));
    holding = true;
    ++taps;
}

void AutoPlayer::releaseFly(GameScene* run) {
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(
        kFlyTouch, buttonPoint(run, InfiniteLayer::kFly));
    holding = false;
}

void AutoPlayer::tapAt(const eng::Vec2& p) {
    eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(kHintTouch, p);
    d->dispatchTouchEnded(kHintTouch, p);
    ++taps;
}

bool AutoPlayer::answerHint(GameScene* run) {
    auto* tutorial = dynamic_cast<XSYDScene*>(run);
    XSYDLayer* hud = tutorial ? tutorial->getHud() : nullptr;
    if (!hud || !run->hero || run->hero->getSiWang() || run->isEnded()) return false;
    const int control = hud->awaitedControl();
    if (control < 0) return false;
    if (control == 0) {
        // The intro: a tap on the empty middle of the screen.
        const eng::Size w = eng::Director::getInstance()->getWinSize();
        tapAt(hud->convertToWorldSpace(eng::Vec2(w.width / 2, w.height / 2)));
    } else if (control == InfiniteLayer::kFly) {
        if (holding) releaseFly(run);
        pressFly(run);
    } else if (control == InfiniteLayer::kJump) {
        tapJump(run);
    } else {
        tapAt(buttonPoint(run, control));
    }
    return true;
}

void AutoPlayer::step(GameScene* run) {
    if (run != lastRun) {
        // A new run: the old finger went with the old scene's listener.
        lastRun = run;
        if (holding)
            eng::Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(kFlyTouch,
                                                                                       eng::Vec2());
        holding = false;
        windowLen = 0;
    }
    if (answerHint(run)) return;
    HeroForecast f;
    if (!f.snapshot(run)) return;
    BaseHero* hero = run->hero;
    if (hero->getSiWang()) return;
    // A sprinting hero ignores touches; a throwing one would waste a jump.
    if (hero->getAddSpeed() || hero->getIsDiuDaoJu()) return;

    // A finger left on the fly button of a hero who no longer flies (the
    // energy ran out, he landed) only keeps him from jumping: lift it.
    auto* lesson = dynamic_cast<XSYDScene*>(run);
    const bool flyLesson = lesson && lesson->getHud() && lesson->getHud()->isFlyLesson();
    if (holding && !flyLesson && hero->getCurrentState() != BaseHero::kFly) {
        releaseFly(run);
        if (!f.snapshot(run)) return;
    }
    Plan idle;
    idle.holding = holding;
    if (holding) {
        // The tutorial's flying lesson asks to hold on until it is over.
        if (flyLesson && f.energy() > 0.f) return;
        // Let go as soon as that is safe, else keep flying.
        Plan release = idle;
        release.releaseAt = 0;
        if (f.survive(release) >= HeroForecast::kHorizon) {
            releaseFly(run);
            return;
        }
        for (int k : kSecondTap) {
            if (!f.canJump()) break;
            release.jumpAt = k / 2;
            if (f.survive(release) >= HeroForecast::kHorizon) {
                releaseFly(run);
                return;
            }
        }
        if (f.energy() <= 0.f) releaseFly(run);
        return;
    }

    const int idleTicks = f.survive(idle);
    if (idleTicks >= HeroForecast::kHorizon) {
        windowLen = 0;
        return;
    }
    // The stretch of take-off ticks [a, b] from which some plan gets through.
    Plan chosen;
    int a = -1;
    for (int w = 0; w <= kLatestStart; ++w) {
        Plan p;
        if (planAt(f, w, p)) {
            a = w;
            if (w == 0) chosen = p;
            break;
        }
    }
    if (a < 0) {
        // Nothing gets through: take what lasts longest.
        int best = idleTicks;
        Plan bestPlan;
        bool act = false;
        Plan p;
        p.jumpAt = 0;
        if (f.jumpCount() >= 1 && f.canJump() && f.survive(p) > best) {
            best = f.survive(p);
            bestPlan = p;
            act = true;
        }
        if (f.energy() >= 5.f && f.canFly()) {
            Plan q;
            q.flyAt = 0;
            if (f.survive(q) > best) {
                bestPlan = q;
                act = true;
            }
        }
        if (act) {
            if (bestPlan.flyAt == 0)
                pressFly(run);
            else
                tapJump(run);
        }
        return;
    }
    int b = a;
    Plan tmp;
    while (b + 1 <= a + kLatestStart && planAt(f, b + 1, tmp)) ++b;
    if (a > 0) {
        if (windowLen == 0) windowLen = b - a + 1;
        return;
    }
    if (windowLen == 0) windowLen = b + 1;
    // Take off in the middle of the stretch.
    if (b + 1 > (windowLen + 1) / 2) return;
    windowLen = 0;
    if (chosen.flyAt == 0)
        pressFly(run);
    else
        tapJump(run);
}
