// The class-wide pointer to a screen's live instance: what it points at while
// screens come and go in the order a scene change makes them.

#include <gtest/gtest.h>

#include <memory>

#include "game/core/LiveInstance.h"

namespace {

// Like a screen: an engine base with a vtable and data first, so the live
// instance's address differs from its LiveInstance part's.
struct EngineBase {
    virtual ~EngineBase() = default;
    int data[4] = {};
};

struct Screen : EngineBase, LiveInstance<Screen> {};
struct OtherScreen : EngineBase, LiveInstance<OtherScreen> {};

TEST(LiveInstanceTest, PointsAtTheNewestScreenAndNeverAtADestroyedOne) {
    EXPECT_EQ(Screen::MyThis, nullptr);

    auto first = std::make_unique<Screen>();
    EXPECT_EQ(Screen::MyThis, first.get());
    EXPECT_EQ(Screen::MyThis->data, first->data) << "reached through -> as the screen";

    // A scene change builds the new screen before the old one is destroyed.
    auto second = std::make_unique<Screen>();
    EXPECT_EQ(Screen::MyThis, second.get());
    first.reset();
    EXPECT_EQ(Screen::MyThis, second.get()) << "the old screen's end keeps the new one";

    EXPECT_EQ(OtherScreen::MyThis, nullptr) << "each class has its own";

    second.reset();
    EXPECT_EQ(Screen::MyThis, nullptr);
    Screen* read = Screen::MyThis;
    EXPECT_EQ(read, nullptr);
}

}  // namespace
