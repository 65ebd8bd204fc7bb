// Modal message box and dialog: they take every touch and the back key from
// the scene underneath, report the button chosen once, and stack.

#include <vector>

#include "engine/input/EventListener.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ModalDialog.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

class ModalDialogTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Underneath: a menu button over the whole screen and a low-priority fixed listener.
        MenuItem* item = MenuItemSprite::create(picture(1280, 720), picture(1280, 720),
                                                [this](Ref*) { ++menuPresses; });
        item->setPosition({640, 360});
        scene->addChild(Menu::create(item, nullptr));
        auto* fixed = EventListenerTouchOneByOne::create();
        fixed->onTouchBegan = [this](Touch*, Event*) {
            ++fixedHeard;
            return false;
        };
        input()->addEventListenerWithFixedPriority(fixed, -5);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode k, Event*) {
            if (k == KeyCode::Back) ++backReleases;
        };
        input()->addEventListenerWithSceneGraphPriority(keys, scene);
    }
    static Vec2 centre(const Rect& r) { return {r.getMidX(), r.getMidY()}; }

    int menuPresses = 0;
    int fixedHeard = 0;
    int backReleases = 0;
};

TEST_F(ModalDialogTest, MessageBoxSwallowsEveryTouchUntilItsButtonIsPressed) {
    std::vector<bool> chosen;
    ModalDialog* box =
        showMessageBox("温馨提示", "网络不稳定", "确定", [&](bool ok) { chosen.push_back(ok); });
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->hasCancelButton());
    EXPECT_EQ(box->getTitle(), "温馨提示");
    tap({20, 20});                           // outside the panel
    tap(centre(box->getPanelRect()));        // on the panel, off the button
    down(centre(box->getButtonRect(true)));  // on the button, released elsewhere
    up({20, 20});
    EXPECT_EQ(menuPresses, 0);
    EXPECT_EQ(fixedHeard, 0);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(getShownDialogs().size(), 1u);

    RefPtr<ModalDialog> keep(box);
    tap(centre(box->getButtonRect(true)));
    EXPECT_EQ(chosen, std::vector<bool>{true});
    EXPECT_TRUE(box->isClosed());
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_TRUE(getShownDialogs().empty());
    box->choose(false);  // reported once only
    EXPECT_EQ(chosen.size(), 1u);

    tap({640, 360});  // the screen underneath reacts again
    EXPECT_EQ(menuPresses, 1);
    EXPECT_EQ(fixedHeard, 1);
}

TEST_F(ModalDialogTest, DialogReportsTheButtonAndTheBackKeyCancels) {
    std::vector<bool> chosen;
    ModalDialog* d = showDialog("温馨提示", "你确定要退出吗?", "确定", "取消",
                                [&](bool ok) { chosen.push_back(ok); });
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->hasCancelButton());
    EXPECT_FALSE(d->getButtonRect(true).intersectsRect(d->getButtonRect(false)));
    tap(centre(d->getButtonRect(false)));
    EXPECT_EQ(chosen, std::vector<bool>{false});

    showDialog("温馨提示", "你确定要退出吗?", "确定", "取消",
               [&](bool ok) { chosen.push_back(ok); });
    input()->dispatchKey(KeyCode::Back, true);
    input()->dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(chosen, (std::vector<bool>{false, false}));
    EXPECT_EQ(backReleases, 0);  // the screen underneath never saw it
    EXPECT_EQ(menuPresses, 0);
}

TEST_F(ModalDialogTest, NewestDialogTakesTheInput) {
    std::vector<int> order;
    ModalDialog* first = showDialog("a", "first", "ok", "no", [&](bool) { order.push_back(1); });
    ModalDialog* second = showMessageBox("b", "second", "ok", [&](bool) { order.push_back(2); });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Each dialog swallows every touch it hears, so only the first to hear it reacts.
    tap(centre(second->getButtonRect(true)));
    EXPECT_EQ(order, std::vector<int>{2});
    tap(centre(first->getButtonRect(true)));
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_EQ(menuPresses, 0);
}

TEST(ModalDialogNoScene, ShowingWithoutASceneGivesNull) {
    EXPECT_EQ(showMessageBox("t", "x"), nullptr);
    Director::destroyInstance();
}

}  // namespace
}  // namespace eng::test
