// A game pad drives the game: a virtual joystick of SDL's (laid out as a game
// controller) is plugged in, its buttons pressed and released, and the pad
// layer (SdlGamepads) hands them to the game through the application's key
// entry. A run: A jumps, the HUD then names the pad's buttons, RT held flies
// and unplugging the pad mid-flight lets go, Start pauses and B continues.
// A menu: the d-pad moves the focus and A opens what it is on, B closes it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/app/Director.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Menu.h"
#include "game/actors/BaseHero.h"
#include "game/app/AppDelegate.h"
#include "game/app/LocalProfile.h"
#include "game/app/RunLauncher.h"
#include "game/core/GameGlobal.h"
#include "game/core/ScreenNames.h"
#include "game/net/HttpNet.h"
#include "game/run/GameScene.h"
#include "game/run/HudPrompts.h"
#include "game/run/InfiniteLayer.h"
#include "game/screens/MainLayer.h"
#include "game/screens/ScreenExits.h"

namespace {

std::string assetDir() {
    const char* dir = std::getenv("LUMBA_ASSET_DIR");
    return dir ? dir : "";
}

/// A virtual pad with every game-controller button and axis.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        if (device >= 0) joystick = SDL_JoystickOpen(device);
    }
    ~VirtualPad() { unplug(); }
    bool ok() const { return joystick != nullptr; }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis a, Sint16 v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
    void unplug() {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        joystick = nullptr;
        device = -1;
    }

private:
    int device = -1;
    SDL_Joystick* joystick = nullptr;
};

class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (assetDir().empty()) GTEST_SKIP() << "LUMBA_ASSET_DIR is not set";
        dir = std::filesystem::temp_directory_path() /
              ("lumba-gamepad-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        if (!pads.start()) GTEST_SKIP() << "no game-controller support in this SDL";
    }
    void TearDown() override {
        GameGlobal::getInstance()->net->setTransport(nullptr);
        pad.reset();
        backend.reset();
        delegate.reset();
        GameScene::setNextSceneFactory(nullptr);
        eng::Application::shutdownEngine();
        eng::ArmatureDataManager::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    /// Launches the game with `delegate` headless and plugs the pad in.
    void launch(std::unique_ptr<eng::AppDelegate> d) {
        delegate = std::move(d);
        eng::AppConfig config;
        config.assetDir = assetDir();
        config.dataDir = (dir / "data").string();
        backend = std::make_unique<eng::HeadlessBackend>(*delegate, config);
        ASSERT_TRUE(backend->launch());
        pad = std::make_unique<VirtualPad>();
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        frames(2);
        ASSERT_EQ(pads.connected(), 1u) << "the pad was not opened when it arrived";
    }
    /// Steps frames, reading the pad before each as the window loop does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            pads.poll(*backend);
            backend->stepFrames(1);
        }
    }
    void press(SDL_GameControllerButton b) {
        pad->button(b, true);
        frames(1);
        pad->button(b, false);
        frames(1);
    }

    std::filesystem::path dir;
    eng::SdlGamepads pads;
    std::unique_ptr<eng::AppDelegate> delegate;
    std::unique_ptr<eng::HeadlessBackend> backend;
    std::unique_ptr<VirtualPad> pad;
};

}  // namespace

TEST_F(GamepadTest, APadPlaysARun) {
    RunOptions o;
    o.headless = true;
    o.offline = true;
    o.scripted = true;  // a death waits on the revive panel
    o.seed = 7;
    o.hasSeed = true;
    launch(RunLauncher::createDelegate(o));
    GameScene* run = nullptr;
    for (int i = 0; i < 300 && !run; ++i) {
        frames(1);
        run = RunLauncher::currentRun();
    }
    ASSERT_NE(run, nullptr) << "the run did not start";
    for (int i = 0; i < 120 && run->hero->getCurrentState() != BaseHero::kRun; ++i) frames(1);
    ASSERT_EQ(run->hero->getCurrentState(), BaseHero::kRun);
    InfiniteLayer* hud = run->infiniteLayer;
    auto* prompts = dynamic_cast<HudPrompts*>(hud->getChildren().empty() ? nullptr : [&] {
        for (eng::Node* c : hud->getChildren())
            if (dynamic_cast<HudPrompts*>(c)) return c;
        return static_cast<eng::Node*>(nullptr);
    }());
    ASSERT_NE(prompts, nullptr);
    EXPECT_EQ(prompts->promptOf(InfiniteLayer::kJump), "Space") << "keys before any pad press";

    // A: the first jump, and the prompts now name the pad's buttons.
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    frames(2);
    EXPECT_EQ(run->hero->getCurrentState(), BaseHero::kJump1);
    EXPECT_EQ(hud->getJumpCount(), 1);
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    frames(1);
    EXPECT_EQ(prompts->promptOf(InfiniteLayer::kJump), "A");
    EXPECT_EQ(prompts->promptOf(InfiniteLayer::kFly), "RT");
    EXPECT_EQ(prompts->promptOf(InfiniteLayer::kPauseButton), "Start");

    // The right trigger held flies; the pad going away lets go of it.
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000);
    frames(2);
    EXPECT_EQ(run->hero->getCurrentState(), BaseHero::kFly);
    pad->unplug();
    frames(2);
    EXPECT_EQ(pads.connected(), 0u);
    EXPECT_NE(run->hero->getCurrentState(), BaseHero::kFly) << "the flight outlived the pad";

    // Plugged in again: Start pauses, B on the pause panel continues.
    pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ok());
    frames(2);
    ASSERT_EQ(pads.connected(), 1u);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(GameGlobal::getInstance()->getPause());
    EXPECT_EQ(ScreenNames::currentScreenName(), ScreenNames::kPause);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_NE(ScreenNames::currentScreenName(), ScreenNames::kPause);
    frames(150);  // the resume countdown
    EXPECT_FALSE(GameGlobal::getInstance()->getPause());
}

TEST_F(GamepadTest, APadWalksAMenu) {
    // The main menu on a local profile; requests go nowhere.
    GameGlobal::getInstance()->net->setTransport([](const std::string&, const std::string&) {});
    auto d = std::make_unique<AppDelegate>();
    d->setFirstSceneFactory([] {
        LocalProfile::fill();
        ScreenExits::loadMainAtlases();
        return MainLayer::createScene();
    });
    launch(std::move(d));
    // The pop-up that greets the player goes with B.
    for (int i = 0; i < 3 && ScreenNames::currentScreenName() != ScreenNames::kMainMenu; ++i)
        press(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(ScreenNames::currentScreenName(), ScreenNames::kMainMenu);
    eng::FocusNavigator* nav = eng::Director::getInstance()->getFocusNavigator();

    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // shows the ring on the door
    ASSERT_TRUE(nav->isRingShown());
    EXPECT_EQ(nav->getFocused(), MainLayer::MyThis->getDoor());
    // The settings button is on the right: the d-pad (and the stick) get there.
    eng::Node* settings = MainLayer::MyThis->getMenu()->getChildByTag(MainLayer::kSettingsTag);
    for (int i = 0; i < 12 && nav->getFocused() != settings; ++i) {
        const eng::Vec2 at = eng::FocusNavigator::screenRect(nav->getFocused()).origin;
        const eng::Vec2 to = eng::FocusNavigator::screenRect(settings).origin;
        if (at.x + 1 < to.x) {
            pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32000);  // the stick as the d-pad
            frames(1);
            pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
            frames(1);
        } else {
            press(at.y > to.y ? SDL_CONTROLLER_BUTTON_DPAD_DOWN : SDL_CONTROLLER_BUTTON_DPAD_UP);
        }
    }
    ASSERT_EQ(nav->getFocused(), settings);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(ScreenNames::currentScreenName(), ScreenNames::kSettings);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(ScreenNames::currentScreenName(), ScreenNames::kMainMenu);
    EXPECT_EQ(nav->getFocused(), settings) << "the focus came back to the settings button";
}
