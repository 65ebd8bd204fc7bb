#include "game/app/RunLauncher.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/app/Director.h"
#include "engine/app/Scheduler.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Scene.h"
#include "engine/services/NotificationCenter.h"
#include "game/actors/BaseHero.h"
#include "game/app/AppDelegate.h"
#include "game/app/AutoPlayer.h"
#include "game/app/GameGlobal.h"
#include "game/app/GameRandom.h"
#include "game/app/LocalProfile.h"
#include "game/app/RunPreload.h"
#include "game/data/GkInfo.h"
#include "game/data/User.h"
#include "game/run/GameScene.h"
#include "game/run/InfiniteLayer.h"
#include "game/run/ParserMapXML.h"
#include "game/run/RunNotifications.h"
#include "game/tutorial/XSYDScene.h"

namespace RunLauncher {
namespace {

constexpr int kStagesPerChapter[3] = {5, 6, 6};
constexpr int kSequencesPerTheme[3] = {5, 6, 6};
/// Touch ids of the keyboard's injected touches (the mouse uses 0).
constexpr int kJumpTouch = 101;
constexpr int kFlyTouch = 102;
constexpr int kPauseTouch = 103;
constexpr const char* kWatchKey = "RunLauncher::watch";

RunOptions current;
bool profileReady = false;
bool contentReady = false;
int stepped = 0;
bool reportWritten = false;
bool diedOnce = false;
int watchTarget = 0;  ///< scheduler target of the watchers

bool parsePair(const std::string& text, int& a, int& b) {
    char tail = 0;
    return std::sscanf(text.c_str(), "%d-%d%c", &a, &b, &tail) == 2;
}

bool parseInt(const std::string& text, long long& v) {
    char tail = 0;
    return std::sscanf(text.c_str(), "%lld%c", &v, &tail) == 1;
}

/// Gives up a run whose hero is dead (what the revive layer's give-up does).
void giveUp() {
    eng::NotificationCenter::getInstance()->postNotification(RunNotifications::kJieSuan);
}

}  // namespace

std::string usage() {
    return "  --mode endless|stage|tutorial   start a run (or the tutorial) at once\n"
           "  --stage C-S             chapter (1-3) and stage (from 1) of a stage run\n"
           "  --sequence T-N          endless theme (1-3) and sequence (from 1)\n"
           "  --seed N                seeds every random draw of the run\n"
           "  --headless --frames N --report FILE   step N frames without a window and write a "
           "report\n";
}

bool parse(const std::vector<std::string>& args, RunOptions& out, std::string& error) {
    auto value = [&](size_t& i, const char* name, std::string& v) {
        if (i + 1 >= args.size()) {
            error = std::string(name) + " needs a value";
            return false;
        }
        v = args[++i];
        return true;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--mode") {
            if (!value(i, "--mode", v)) return false;
            if (v != "endless" && v != "stage" && v != "tutorial") {
                error = "--mode must be endless, stage or tutorial";
                return false;
            }
            out.runRequested = true;
            out.endless = v == "endless";
            out.tutorial = v == "tutorial";
        } else if (a == "--stage") {
            if (!value(i, "--stage", v)) return false;
            int c = 0, s = 0;
            if (!parsePair(v, c, s) || c < 1 || c > 3 || s < 1 || s > kStagesPerChapter[c - 1]) {
                error = "--stage wants C-S with chapter 1-3 and a stage of that chapter";
                return false;
            }
            out.chapter = c;
            out.stage = s;
        } else if (a == "--sequence") {
            if (!value(i, "--sequence", v)) return false;
            int t = 0, n = 0;
            if (!parsePair(v, t, n) || t < 1 || t > 3 || n < 1 || n > kSequencesPerTheme[t - 1]) {
                error = "--sequence wants T-N with theme 1-3 and a sequence of that theme";
                return false;
            }
            out.theme = t;
            out.sequence = n;
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(i, "--seed", v)) return false;
            if (!parseInt(v, n) || n < 0 || n > 0xffffffffLL) {
                error = "--seed wants a number from 0 to 4294967295";
                return false;
            }
            out.seed = uint32_t(n);
            out.hasSeed = true;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(i, "--frames", v)) return false;
            if (!parseInt(v, n) || n < 0 || n > 100000000LL) {
                error = "--frames wants a number of frames";
                return false;
            }
            out.frames = int(n);
        } else if (a == "--report") {
            if (!value(i, "--report", v)) return false;
            out.report = v;
        }
    }
    return true;
}

void selectRun(const RunOptions& options) {
    if (options.endless) {
        GkInfo::currentDGk = -1;
        GkInfo::currentXGK = -1;
        ParserMapXML::setForcedSequence(options.theme, options.sequence);
    } else {
        GkInfo::currentDGk = options.chapter - 1;
        GkInfo::currentXGK = options.stage;
        ParserMapXML::setForcedSequence(0, 0);
    }
}

eng::Scene* startRun(const RunOptions& options) {
    current = options;
    if (!profileReady) {
        LocalProfile::fill();
        profileReady = true;
    }
    if (!contentReady) {
        RunPreload::loadRunContent();
        contentReady = true;
    }
    GameGlobal::getInstance()->initShopList();
    // The tutorial plays its own map whatever GkInfo names.
    if (current.tutorial) return XSYDScene::createScene();
    selectRun(current);
    // What follows a finished run is up to the results screens (RunExits).
    return GameScene::createScene();
}

void configureDelegate(AppDelegate& delegate, const RunOptions& options) {
    delegate.setFirstSceneFactory([options] {
        GameRandom::seed(options.hasSeed ? options.seed : GameRandom::kDefaultSeed);
        return startRun(options);
    });
}

GameScene* currentRun() {
    return GameScene::MyThis;
}

int framesStepped() {
    return stepped;
}

void installKeyboardControls() {
    eng::Director* director = eng::Director::getInstance();
    auto* keys = eng::EventListenerKeyboard::create();
    static std::set<eng::KeyCode> held;
    auto touchAt = [](int buttonTag) {
        InfiniteLayer* hud = InfiniteLayer::MyThis;
        return hud ? hud->convertToWorldSpace(hud->getButtonCentre(buttonTag)) : eng::Vec2();
    };
    // Without a live HUD (intro, menus) the keys inject nothing.
    auto hudLive = [] {
        return InfiniteLayer::MyThis != nullptr && InfiniteLayer::MyThis->isRunning();
    };
    keys->onKeyPressed = [touchAt, hudLive](eng::KeyCode key, eng::Event*) {
        if (!held.insert(key).second) return;  // key repeat
        if (!hudLive()) return;
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        switch (key) {
            case eng::KeyCode::Space:
            case eng::KeyCode::Up:
                d->dispatchTouchBegan(kJumpTouch, touchAt(InfiniteLayer::kJump));
                break;
            case eng::KeyCode::F:
            case eng::KeyCode::Shift:
                d->dispatchTouchBegan(kFlyTouch, touchAt(InfiniteLayer::kFly));
                break;
            case eng::KeyCode::Escape: {
                const eng::Vec2 p = touchAt(InfiniteLayer::kPauseButton);
                d->dispatchTouchBegan(kPauseTouch, p);
                d->dispatchTouchEnded(kPauseTouch, p);
                break;
            }
            default:
                break;
        }
    };
    keys->onKeyReleased = [touchAt](eng::KeyCode key, eng::Event*) {
        held.erase(key);  // ending a touch that never began does nothing
        eng::EventDispatcher* d = eng::Director::getInstance()->getEventDispatcher();
        switch (key) {
            case eng::KeyCode::Space:
            case eng::KeyCode::Up:
                d->dispatchTouchEnded(kJumpTouch, touchAt(InfiniteLayer::kJump));
                break;
            case eng::KeyCode::F:
            case eng::KeyCode::Shift:
                d->dispatchTouchEnded(kFlyTouch, touchAt(InfiniteLayer::kFly));
                break;
            default:
                break;
        }
    };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
}

RunReport makeReport(int frames) {
    RunReport r;
    r.mode = current.tutorial ? "tutorial" : current.endless ? "endless" : "stage";
    r.chapter = GkInfo::currentDGk;
    r.stage = GkInfo::currentXGK;
    r.frames = frames;
    r.seed = GameRandom::getSeed();
    GameGlobal* g = GameGlobal::getInstance();
    r.score = g->getScore();
    if (User* u = g->user) {
        r.won = u->getisWin();
        r.revives = u->getFH_Count();
    }
    r.finished = current.tutorial && r.won;
    GameScene* run = currentRun();
    if (!run) return r;
    r.ended = run->isEnded();
    r.dead = run->hero && run->hero->getSiWang();
    if (InfiniteLayer* hud = run->infiniteLayer) {
        r.distance = hud->getLuLI();
        r.laps = hud->getLapCount();
        r.pickups = hud->get_jd_xing();
    }
    // The star rating of a won stage: up to 200 pickups 1, up to 399 2, else 3.
    if (r.won) r.stars = r.pickups <= 200 ? 1 : r.pickups <= 399 ? 2 : 3;
    r.coins = run->coinCount;
    r.kills = run->killCount;
    return r;
}

bool writeReport(const RunReport& r, const std::string& file) {
    nlohmann::ordered_json j;
    j["mode"] = r.mode;
    j["chapter"] = r.chapter;
    j["stage"] = r.stage;
    j["frames"] = r.frames;
    j["won"] = r.won;
    j["dead"] = r.dead;
    j["ended"] = r.ended;
    j["score"] = r.score;
    j["distance"] = r.distance;
    j["laps"] = r.laps;
    j["pickups"] = r.pickups;
    j["stars"] = r.stars;
    j["coins"] = r.coins;
    j["kills"] = r.kills;
    j["revives"] = r.revives;
    j["seed"] = r.seed;
    if (r.mode == "tutorial") j["finished"] = r.finished;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        eng::log("RunLauncher: cannot write the report %s", file.c_str());
        return false;
    }
    out << j.dump(2) << '\n';
    return bool(out);
}

namespace {

void finishHeadless() {
    if (reportWritten) return;
    reportWritten = true;
    RunReport report = makeReport(stepped);
    report.dead = report.dead || diedOnce;
    if (!current.report.empty()) writeReport(report, current.report);
    eng::Director::getInstance()->end();
}

/// Headless: counts frames; a death is given up at once (nobody revives);
/// the report is written when the run ends or after the asked frames.
void watchHeadless(float /*dt*/) {
    if (reportWritten) return;
    ++stepped;
    GameScene* run = currentRun();
    if (current.onFrame) current.onFrame(run);
    if (run && !run->isEnded() && run->hero && run->hero->getSiWang()) {
        diedOnce = true;
        giveUp();
    }
    if (!run || run->isEnded() || (current.frames > 0 && stepped >= current.frames))
        finishHeadless();
}

}  // namespace

std::unique_ptr<eng::AppDelegate> createDelegate(const RunOptions& options) {
    auto delegate = std::make_unique<AppDelegate>();
    configureDelegate(*delegate, options);
    delegate->setAfterLaunch([options] {
        eng::Scheduler* s = eng::Director::getInstance()->getScheduler();
        stepped = 0;
        reportWritten = false;
        diedOnce = false;
        if (options.autoplay) AutoPlayer::install();
        if (options.headless) {
            s->schedule(watchHeadless, &watchTarget, 0.f, eng::Scheduler::REPEAT_FOREVER, 0.f,
                        false, kWatchKey);
        } else {
            // A death shows the revive panel; its give-up ends the run.
            installKeyboardControls();
        }
    });
    return delegate;
}

int runHeadless(const RunOptions& options, eng::AppConfig config) {
    RunOptions o = options;
    o.headless = true;
    config.headless = true;
    std::unique_ptr<eng::AppDelegate> delegate = createDelegate(o);
    int code = 0;
    {
        eng::HeadlessBackend backend(*delegate, config);
        if (!backend.launch()) {
            std::fprintf(stderr, "lumba: start-up failed\n");
            code = 1;
        } else {
            while (!eng::Director::getInstance()->isEnded()) backend.stepFrames(1);
        }
    }
    GameScene::setNextSceneFactory(nullptr);
    eng::Application::shutdownEngine();
    // The caches went with the engine: a later run in this process loads again.
    eng::ArmatureDataManager::destroyInstance();
    contentReady = false;
    return code;
}

}  // namespace RunLauncher
