// The settings pop-up: random names and their byte limit, the word lists,
// what confirm sends (or not), the replies, and the music switch.
#include <algorithm>
#include <memory>

#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/HeadlessAudioEngine.h"
#include "engine/base/WorkerThreads.h"
#include "engine/scene/Sprite.h"
#include "engine/services/NotificationCenter.h"
#include "engine/services/UserDefault.h"
#include "engine/ui/Menu.h"
#include "game/core/GameGlobal.h"
#include "game/data/StorageKeys.h"
#include "game/data/User.h"
#include "game/net/NetNames.h"
#include "game/screens/IconLayer.h"
#include "game/screens/MainLayer.h"
#include "game/screens/ScreenExits.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/SettingsLayer.h"
#include "game/tutorial/XSYDScene.h"
#include "tests/game/screens/ScreenFixture.h"

namespace {
// Checks name drawing with scripted indices first, then works the pop-up on top of the real main
// screen. The fixture swaps in a recording audio engine, and build() enters the main scene, taps
// its settings button and keeps the pop-up in `settings`; the tests that use the pop-up need that
// call first. Requests leave on worker threads, so a test waits for them or joins the workers
// before it counts. Replies are played by posting the notification that the pop-up reacts to.
TEST(SettingsRandomName, JoinsFirstThenSecondWithinTwentyBytes) {
    const std::vector<std::string> first = {"aaaaaaaaaa", "x"};             // 10 and 1 bytes
    const std::vector<std::string> second = {"bbbbbbbbbb", "ccccccccccc"};  // 10 and 11 bytes
    // Two draws make one attempt. {0, 1, 1, 1} first gives 10 + 11 = 21 bytes, which is refused,
    // then 1 + 11 = 12, which is taken. {3, 2} wraps to 3 % 2 = 1 and 2 % 2 = 0. For -1 a plain
    // C++ remainder would be -1, outside the list, yet the expected word is the one at index 1.
    struct Case {
        std::vector<int> draws;  // pairs: first index, second index
        std::string want;
    } cases[] = {
        {{0, 0}, "aaaaaaaaaabbbbbbbbbb"},     // exactly 20 bytes: taken
        {{0, 1, 1, 1}, "xccccccccccc"},       // 21 bytes: drawn again
        {{3, 2}, "xbbbbbbbbbb"},              // modulo the list sizes
        {{0, 1, 0, 1, 1, 0}, "xbbbbbbbbbb"},  // redrawn until it fits
        {{-1, 0}, "xbbbbbbbbbb"},             // a negative draw still picks a word
    };
    for (const Case& c : cases) {
        size_t at = 0;
        // Hands out the listed draws in order, then zeros. `at` reaching the end of the list shows
        // that the refused pairs were really drawn and that the name did not come from an earlier
        // one.
        const std::string got = SettingsLayer::randomName(
            first, second, [&] { return at < c.draws.size() ? c.draws[at++] : 0; });
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(at, c.draws.size()) << c.want;
    }
    // An empty list has to be caught before its size is used as a divisor.
    EXPECT_EQ(SettingsLayer::randomName({}, second, [] { return 0; }), "");
    // No pair can fit: gives up instead of drawing for ever.
    EXPECT_EQ(SettingsLayer::randomName({"aaaaaaaaaaaaaaaaaaaa"}, {"b"}, [] { return 0; }), "");
}

class SettingsLayerTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        auto recorder = std::make_unique<eng::HeadlessAudioEngine>();
        // The raw pointer is taken before the move, which leaves `recorder` empty. AudioEngine
        // owns the object from then on, and `audio` is valid until destroyInstance.
        audio = recorder.get();
        eng::AudioEngine::setInstance(std::move(recorder));
    }
    void TearDown() override {
        // The base goes first, while the recorder is still installed, so sound calls made as the
        // screens come down still find an engine.
        ScreenFixture::TearDown();
        eng::AudioEngine::destroyInstance();
    }
    void build() {
        // Set before the screens are built: the pop-up starts from these values, and a refused
        // change has to return to them.
        user()->setNick("tester");
        user()->setIcon(2);
        ScreenExits::loadMainAtlases();
        runScene(MainLayer::createScene());
        ASSERT_NE(MainLayer::MyThis, nullptr);
        tapNode(MainLayer::MyThis->getMenu()->getChildByTag(MainLayer::kSettingsTag));
        settings = SettingsLayer::MyThis;
        ASSERT_NE(settings, nullptr);
        ASSERT_TRUE(settings->isVisible());
    }
    static User* user() { return GameGlobal::getInstance()->user; }
    // The buttons hang under the menu node, not directly under the panel, hence the two lookups by
    // tag.
    eng::Node* button(int tag) const {
        return settings->getPanel()->getChildByTag(SettingsLayer::kMenuTag)->getChildByTag(tag);
    }
    // Calls the handler directly, without touch dispatch; tests that care about the touch itself
    // use tapNode.
    void press(int tag) { settings->settings_menu(button(tag)); }
    // Buttons count from 0 but the user's icon from 1: chooseAvatar(4) leaves icon 5.
    void chooseAvatar(int i) {
        settings->getIconLayer()->icon_menu(settings->getIconLayer()->getButtons().at(i));
    }
    // Without the join, a count of 0 could just mean that a worker had not sent its request yet.
    size_t sentOnceWorkersEnd() {
        eng::WorkerThreads::shared().joinAll();
        std::lock_guard<std::mutex> lock(sentMutex);
        return sent.size();
    }
    static void post(const char* name) {
        eng::NotificationCenter::getInstance()->postNotification(name);
    }
    SettingsLayer* settings = nullptr;
    eng::HeadlessAudioEngine* audio = nullptr;
};
}  // namespace

TEST_F(SettingsLayerTest, ConfirmWithoutChangeClosesWithoutRequest) {
    build();
    EXPECT_EQ(settings->getStartIcon(), 2);
    EXPECT_EQ(settings->getPendingNick(), "tester");
    press(SettingsLayer::kConfirmTag);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(sentOnceWorkersEnd(), 0u);
}

TEST_F(SettingsLayerTest, NewAvatarIsSentWithTheUnchangedNameAndOkClosesIt) {
    build();
    press(SettingsLayer::kAvatarTag);
    EXPECT_TRUE(settings->getIconLayer()->isVisible());
    chooseAvatar(4);
    // The choice reaches the user at once, before confirm, which is why a refusal has to put the
    // old icon back.
    EXPECT_EQ(user()->getIcon(), 5);
    EXPECT_FALSE(settings->getIconLayer()->isVisible());
    press(SettingsLayer::kConfirmTag);
    EXPECT_TRUE(settings->isVisible()) << "stays open until the reply";
    const auto requests = waitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second, Endpoint::kModifyInfo);
    EXPECT_NE(requests[0].first.find("head_id=5"), std::string::npos) << requests[0].first;
    EXPECT_NE(requests[0].first.find("name=tester"), std::string::npos) << requests[0].first;
    post(NetNotify::kChangeSettingsOk);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(user()->getNick(), "tester");
}

TEST_F(SettingsLayerTest, TypedNameIsSentAndARefusalRestoresAvatarAndName) {
    build();
    // The typed leading spaces are dropped from the pending name, while the box shows the name
    // behind three spaces of its own.
    settings->editBoxTextChanged(settings->getEditBox(), "  newname");
    EXPECT_EQ(settings->getPendingNick(), "newname");
    EXPECT_EQ(settings->getEditBox()->getText(), "   newname");
    chooseAvatar(0);
    press(SettingsLayer::kConfirmTag);
    const auto requests = waitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].first.find("head_id=1"), std::string::npos);
    EXPECT_NE(requests[0].first.find("name=newname"), std::string::npos);

    // The text has to be in place before the notification, since the handler reads it from there.
    // Afterwards code and message are back at -1 and empty, so this reply cannot be mistaken for a
    // later one.
    GameGlobal::getInstance()->serverMessage = "昵称已存在";
    post(NetNotify::kChangeSettingsErr);
    EXPECT_EQ(platform.messages, std::vector<std::string>{"提示|昵称已存在"});
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(user()->getIcon(), 2);
    EXPECT_EQ(user()->getNick(), "tester");
    EXPECT_EQ(settings->getEditBox()->getText(), "   tester");
    EXPECT_EQ(GameGlobal::getInstance()->serverCode, -1);
    EXPECT_EQ(GameGlobal::getInstance()->serverMessage, "");
}

TEST_F(SettingsLayerTest, RandomNameComesFromTheListsAndClosingEmptiesThem) {
    std::vector<std::string> first;
    SettingsLayer::readFile("nick1.xml", first);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "快乐的") << "document order";
    std::vector<std::string> missing;
    // A list that cannot be found leaves the vector empty and throws nothing.
    SettingsLayer::readFile("no-such-list.xml", missing);
    EXPECT_TRUE(missing.empty());

    build();
    press(SettingsLayer::kRandomTag);
    const std::string name = settings->getPendingNick();
    EXPECT_NE(name, "tester");
    // The limit counts bytes, not characters: in UTF-8 the three characters of "快乐的" already take
    // 9.
    EXPECT_LE(name.size(), SettingsLayer::kMaxNameBytes);
    // rfind with position 0 can only match at the start, so this asks whether the name begins with
    // a word of the first list.
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&name](const std::string& w) {
        return name.rfind(w, 0) == 0;
    })) << name;
    // A random name is shown behind four spaces, a typed one behind three.
    EXPECT_EQ(settings->getEditBox()->getText(), "    " + name);
    EXPECT_GT(settings->wordCount(), 0u);
    press(SettingsLayer::kCloseTag);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(settings->wordCount(), 0u);
}

TEST_F(SettingsLayerTest, SwitchTwiceFlipsIsOffBackAndPlaysThenStops) {
    build();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    const bool before = settings->getMusicOn();
    // Despite its name the key holds true while the music is on, and a missing value is read as
    // on.
    EXPECT_EQ(before, store->getBoolForKey("isOff", true));
    const eng::Vec2 knobStart = settings->getKnob()->getPosition();
    tapNode(settings->getTrack());
    EXPECT_EQ(store->getBoolForKey("isOff", true), !before);
    EXPECT_TRUE(settings->isVisible()) << "the switch is inside the panel";
    // The knob slides over several frames, so its position is compared only after 30 of them.
    step(30);
    EXPECT_NE(settings->getKnob()->getPosition().x, knobStart.x);
    // The words beside the switch follow its state.
    auto stateText = [&] { return ScreenWidgets::getText(settings->getMusicState()); };
    EXPECT_EQ(stateText(), before ? SettingsLayer::kMusicOffText : SettingsLayer::kMusicOnText);
    tapNode(settings->getTrack());
    step(30);
    EXPECT_EQ(store->getBoolForKey("isOff", true), before);
    EXPECT_FLOAT_EQ(settings->getKnob()->getPosition().x, knobStart.x);
    EXPECT_EQ(stateText(), before ? SettingsLayer::kMusicOnText : SettingsLayer::kMusicOffText);
    std::vector<std::string> music;
    // Other music calls may come before the taps, so only the last two are compared. Starting with
    // music on, they must be stop, then play.
    for (const auto& c : audio->calls())
        if (c.op == "playBackgroundMusic" || c.op == "stopBackgroundMusic") music.push_back(c.op);
    const std::vector<std::string> want =
        before ? std::vector<std::string>{"stopBackgroundMusic", "playBackgroundMusic"}
               : std::vector<std::string>{"playBackgroundMusic", "stopBackgroundMusic"};
    // Guards the end() - 2 below.
    ASSERT_GE(music.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(music.end() - 2, music.end()), want);
}

TEST_F(SettingsLayerTest, TheTutorialButtonPlaysTheTutorialAgain) {
    // Marked as done beforehand, so the tutorial can only appear because of the button, not as a
    // first start.
    eng::UserDefault::getInstance()->setIntegerForKey(StorageKeys::kXsyd, StorageKeys::kXsydDone);
    build();
    tapNode(button(SettingsLayer::kTutorialTag));
    // Gives the director frames to make the new scene the running one.
    step(2);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<XSYDScene*>(scene->getChildren().front()), nullptr);
}
