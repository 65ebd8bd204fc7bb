// Keys over the engine's widgets: the ring moves by arrows and Tab and
// presses with Enter, stays in the pop-up on top and comes back when it
// closes, skips what cannot take a press, scrolls a table along, and the
// engine's dialog moves between its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventListener.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ModalDialog.h"
#include "engine/ui/TableView.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

// Sends key presses to a live scene and checks where the focus lands and what gets pressed. Set-up
// installs the Director's navigator once the UiFixture scene is ready. A test then places widgets,
// runs step(), sends keys through key() and reads the outcome back: focusedName() tells where the
// focus is, and `pressed` lists the buttons in the order their handlers ran. The table and dialog
// tests take their results from callbacks of their own.
class FocusNavigatorTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        nav()->install();
    }
    static FocusNavigator* nav() { return Director::getInstance()->getFocusNavigator(); }
    // Sends a press and its release, so one call is one full keystroke; a test that expects one
    // entry in `pressed` also proves that the release does not press again.
    static void key(KeyCode k) {
        input()->dispatchKey(k, true);
        input()->dispatchKey(k, false);
    }
    /// A menu of 60 x 40 buttons at `points`, each logging its name when pressed.
    Menu* buttons(Node* parent, const std::vector<std::pair<std::string, Vec2>>& points) {
        Menu* menu = Menu::create();
        for (const auto& [name, at] : points) {
            // The handler keeps its own copy of the name, since it runs long after the loop
            // variable is gone. The same name serves getChildByName() and the log.
            MenuItemSprite* b = MenuItemSprite::create(
                picture(60, 40), nullptr, [this, n = name](Ref*) { pressed.push_back(n); });
            b->setName(name);
            b->setPosition(at);
            menu->addChild(b);
        }
        parent->addChild(menu);
        return menu;
    }
    std::string focusedName() {
        Node* f = nav()->getFocused();
        // No focus reads as an empty name, so a comparison fails cleanly instead of dereferencing
        // null.
        return f ? f->getName() : "";
    }
    std::vector<std::string> pressed;
};

}  // namespace

TEST_F(FocusNavigatorTest, ArrowsTabAndEnterWalkAndPressTheButtons) {
    // a b
    // c   (d disabled)
    Menu* menu = buttons(
        scene, {{"a", {400, 500}}, {"b", {700, 500}}, {"c", {400, 300}}, {"d", {700, 300}}});
    // d lies nearest the screen centre (640, 360), about 85 away against 152 for b, so the first
    // focus on b also proves that disabled items are passed over.
    static_cast<MenuItem*>(menu->getChildByName("d"))->setEnabled(false);
    step();
    key(KeyCode::Right);
    EXPECT_TRUE(nav()->isRingShown());
    EXPECT_TRUE(pressed.empty()) << "the first key only shows the ring";
    EXPECT_EQ(focusedName(), "b") << "the first focus is the one nearest the centre";
    struct Step {
        KeyCode key;
        const char* to;
    };
    // Up from b and PadLeft from c find nothing that way and stay put. With d disabled, Right from
    // c and Down from b settle for the diagonal neighbour. Tab goes a, b, c and wraps back to a.
    const Step walk[] = {{KeyCode::Up, "b"},    {KeyCode::Left, "a"},     {KeyCode::Down, "c"},
                         {KeyCode::Right, "b"}, {KeyCode::Tab, "c"},      {KeyCode::PadLeft, "c"},
                         {KeyCode::Tab, "a"},   {KeyCode::PadRight, "b"}, {KeyCode::PadDown, "c"}};
    for (const Step& s : walk) {
        key(s.key);
        EXPECT_EQ(focusedName(), s.to) << "after key " << static_cast<int>(s.key);
    }
    key(KeyCode::Enter);
    key(KeyCode::PadA);
    EXPECT_EQ(pressed, (std::vector<std::string>{"c", "c"}));
    // The mouse hides the ring; the next key shows it where it was.
    tap({10, 10});
    EXPECT_FALSE(nav()->isRingShown());
    key(KeyCode::Down);
    EXPECT_EQ(focusedName(), "c");
}

TEST_F(FocusNavigatorTest, APopupKeepsTheFocusAndTheBackKeyPressesItsCloseButton) {
    buttons(scene, {{"under", {640, 200}}});
    Layer* popup = Layer::create();
    // The scope is what holds the focus inside the layer while it is visible; hidden, it must not
    // count, so the first Tab below still reaches "under".
    popup->setFocusScope(true);
    Menu* inside = buttons(popup, {{"ok", {600, 400}}, {"close", {800, 600}}});
    popup->setFocusBackNode(inside->getChildByName("close"));
    popup->setVisible(false);
    scene->addChild(popup, 10);
    step();
    key(KeyCode::Tab);
    EXPECT_EQ(focusedName(), "under");

    popup->setVisible(true);
    // Four Tabs are more than the two buttons inside, so the focus has to wrap within the pop-up
    // instead of running on to the menu below.
    for (int i = 0; i < 4; ++i) {
        key(KeyCode::Tab);
        EXPECT_NE(focusedName(), "under") << "the focus left the pop-up";
    }
    key(KeyCode::Escape);
    // The exact list shows that the Tabs pressed nothing and that Escape pressed once. The handler
    // only logs, so the test hides the pop-up itself.
    EXPECT_EQ(pressed, std::vector<std::string>{"close"});
    popup->setVisible(false);
    // No key or step() comes between hiding the pop-up and this check, so getFocused() has to give
    // the right node straight away.
    EXPECT_EQ(focusedName(), "under") << "the focus came back";
    // No pop-up, no back node: Escape goes on to the screen's own listeners.
    bool heard = false;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&heard](KeyCode k, Event*) { heard = heard || k == KeyCode::Escape; };
    input()->addEventListenerWithSceneGraphPriority(keys, scene);
    key(KeyCode::Escape);
    EXPECT_TRUE(heard);
}

namespace {
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    Size cellSizeForTable(TableView*) override { return {200, 50}; }
    TableViewCell* tableCellAtIndex(TableView* t, int) override {
        // Takes a recycled cell first and builds one only when none is free. The index argument is
        // ignored because the cells carry no content; tests read getIdx() instead.
        TableViewCell* c = t->dequeueCell();
        return c ? c : TableViewCell::create();
    }
    int numberOfCellsInTableView(TableView*) override { return 20; }
    void tableCellTouched(TableView*, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
    }
    std::vector<int> touched;
};
}  // namespace

TEST_F(FocusNavigatorTest, DownPastTheLastShownCellScrollsTheTableOn) {
    Rows rows;
    TableView* table = TableView::create(&rows, {200, 200});  // four rows shown
    table->setDelegate(&rows);
    table->setPosition(500, 200);
    scene->addChild(table);
    step();
    key(KeyCode::Tab);
    // Only four of the 20 rows fit, so nine moves cannot be made without scrolling. Starting from
    // row 0 they end on row 9.
    for (int i = 0; i < 9; ++i) key(KeyCode::Down);
    auto* cell = dynamic_cast<TableViewCell*>(nav()->getFocused());
    ASSERT_NE(cell, nullptr);
    // Read before Enter, so the touch reported below is compared with the row that had the focus
    // at that moment.
    const int idx = cell->getIdx();
    EXPECT_GE(idx, 9) << "the focus stopped at the edge of the view";
    // The view covers y 200 to 400 on screen, and the half unit allows for rounding in the scroll
    // offset.
    const Rect r = FocusNavigator::screenRect(cell);
    EXPECT_GE(r.getMinY(), 200.f - 0.5f);
    EXPECT_LE(r.getMaxY(), 400.f + 0.5f) << "the focused cell is wholly shown";
    key(KeyCode::Enter);
    EXPECT_EQ(rows.touched, std::vector<int>{idx});
}

TEST_F(FocusNavigatorTest, TheDialogMovesBetweenItsButtonsAndEnterChoosesTheFocusedOne) {
    struct Case {
        std::vector<KeyCode> keys;
        bool ok;
    };
    // In the fourth case the second Right ends on No whether or not the first one only shows the
    // ring. In the last, three Tabs must end on OK, which fits one that shows the ring and two
    // that go to No and back.
    const Case cases[] = {{{KeyCode::Enter}, true},
                          {{KeyCode::Escape}, false},
                          {{KeyCode::PadB}, false},
                          {{KeyCode::Right, KeyCode::Right, KeyCode::Enter}, false},
                          {{KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::PadA}, true}};
    for (const Case& c : cases) {
        // -1 stands for "no answer yet"; without it a callback that never ran would look like the
        // cancel button, which gives 0.
        int chosen = -1;
        ASSERT_NE(showDialog("t", "?", "OK", "No", [&chosen](bool ok) { chosen = ok; }), nullptr);
        step();
        for (KeyCode k : c.keys) key(k);
        EXPECT_EQ(chosen, c.ok ? 1 : 0) << c.keys.size();
        step();
    }
}

}  // namespace eng::test
