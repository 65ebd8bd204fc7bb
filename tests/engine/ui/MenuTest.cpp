// Menu touches: select on began, re-target on move, activate only the item
// still under the finger, disabled items and menus ignored, swallowing.

#include <vector>

#include "engine/input/EventListener.h"
#include "engine/ui/Menu.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

class MenuTest : public UiFixture {
protected:
    // Two 100 x 50 buttons at (200, 100) and (400, 100) (centres), one handler dispatching on tags.
    void SetUp() override {
        UiFixture::SetUp();
        auto handler = [this](Ref* sender) {
            pressed.push_back(static_cast<Node*>(sender)->getTag());
        };
        a = MenuItemSprite::create(picture(100, 50), picture(100, 50), picture(100, 50), handler);
        b = MenuItemSprite::create(picture(100, 50), picture(100, 50), handler);
        a->setTag(10);
        b->setTag(11);
        a->setPosition({200, 100});
        b->setPosition({400, 100});
        menu = Menu::create(a, b, nullptr);
        scene->addChild(menu);
    }

    MenuItemSprite* a = nullptr;
    MenuItemSprite* b = nullptr;
    Menu* menu = nullptr;
    std::vector<int> pressed;
};

TEST_F(MenuTest, VariadicAndVectorFormsHoldTheItems) {
    EXPECT_EQ(menu->getChildrenCount(), 2u);
    Menu* v = Menu::createWithArray({MenuItem::create(), MenuItem::create(), MenuItem::create()});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getChildrenCount(), 3u);
    EXPECT_EQ(Menu::create(nullptr)->getChildrenCount(), 0u);
}

TEST_F(MenuTest, TapActivatesTheItemUnderTheFinger) {
    down({210, 110});
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getSelectedImage());
    EXPECT_TRUE(pressed.empty());  // nothing before the release
    up({210, 110});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(a->getShownImage(), a->getNormalImage());
    EXPECT_EQ(pressed, std::vector<int>{10});
    tap({440, 80});
    EXPECT_EQ(pressed, (std::vector<int>{10, 11}));
}

TEST_F(MenuTest, MovingOffTheItemDoesNotActivate) {
    down({200, 100});
    move({600, 400});
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    up({600, 400});
    EXPECT_TRUE(pressed.empty());
}

TEST_F(MenuTest, MovingOntoAnotherItemRetargetsIt) {
    down({200, 100});
    move({400, 100});
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    up({400, 100});
    EXPECT_EQ(pressed, std::vector<int>{11});
}

TEST_F(MenuTest, DisabledItemsAndDisabledMenusIgnoreTouches) {
    a->setEnabled(false);
    EXPECT_EQ(a->getShownImage(), a->getDisabledImage());
    b->setEnabled(false);
    EXPECT_EQ(b->getShownImage(), b->getNormalImage());  // no disabled picture: the normal one
    tap({200, 100});
    tap({400, 100});
    a->activate();  // a disabled item refuses direct activation too
    b->selected();  // driven by hand, a disabled item still shows pressed
    EXPECT_EQ(b->getShownImage(), b->getSelectedImage());
    b->unselected();
    EXPECT_EQ(b->getShownImage(), b->getNormalImage());
    EXPECT_TRUE(pressed.empty());

    b->setEnabled(true);
    menu->setEnabled(false);
    tap({400, 100});
    EXPECT_TRUE(pressed.empty());
    // Disabled in the middle of a press: the release activates nothing.
    menu->setEnabled(true);
    down({400, 100});
    menu->setEnabled(false);
    menu->setEnabled(true);
    up({400, 100});
    EXPECT_TRUE(pressed.empty());
}

TEST_F(MenuTest, SwallowsClaimedTouchesAndPassesTheRestThrough) {
    // A full-screen listener underneath the menu (drawn first).
    Node* below = Node::create();
    scene->addChild(below, -1);
    int heard = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        ++heard;
        return true;
    };
    input()->addEventListenerWithSceneGraphPriority(l, below);
    tap({200, 100});  // on an item: the menu swallows it
    EXPECT_EQ(heard, 0);
    tap({800, 600});  // off every item: not claimed
    EXPECT_EQ(heard, 1);
    a->setVisible(false);
    tap({200, 100});  // hidden item: not claimed either
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(pressed, std::vector<int>{10});  // only the first tap
}

TEST_F(MenuTest, HandlerMayRemoveTheMenu) {
    a->setCallback([this](Ref*) { menu->removeFromParent(); });
    tap({200, 100});
    EXPECT_EQ(menu->getParent(), nullptr);
    step();
    tap({400, 100});  // the removed menu hears nothing more
    EXPECT_TRUE(pressed.empty());
}

TEST_F(MenuTest, ImageItemsFindFramesOrFilesAndRefuseAMissingNormalPicture) {
    ImageData img;
    img.width = 30;
    img.height = 20;
    img.rgba.assign(30 * 20 * 4, 255);
    auto* tex = Texture2D::createWithImage(std::move(img));
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::create(tex, Rect(0, 0, 30, 20)),
                                                    "btn.png");
    MenuItemImage* item = MenuItemImage::create("btn.png", "btn.png", "btn.png", nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 20));
    EXPECT_EQ(MenuItemImage::create("missing.png", "btn.png", MenuItem::Callback()), nullptr);
}

}  // namespace
}  // namespace eng::test
