// Edit box: maximum length in characters (Chinese included), password mask,
// placeholder, input modes, editing through TextInput and the keys.

#include <vector>

#include "engine/input/TextInput.h"
#include "engine/text/LabelTTF.h"
#include "engine/text/Utf8.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Scale9Sprite.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

class EditBoxTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        box = EditBox::create({285, 41}, nullptr);
        ASSERT_NE(box, nullptr);
        box->setPosition({400, 300});  // spans x 257.5..542.5, y 279.5..320.5
        scene->addChild(box);
    }
    static void type(const std::string& s) { TextInput::instance().dispatchTextInput(s); }
    static size_t chars(const std::string& s) { return decodeUtf8(s).size(); }

    EditBox* box = nullptr;
};

TEST_F(EditBoxTest, MaxLengthCountsCharactersNotBytes) {
    box->setMaxLength(5);
    box->beginEditing();
    type("温馨");
    type("提示abc");  // only "提示a" fits
    EXPECT_EQ(box->getText(), "温馨提示a");
    type("x");
    EXPECT_EQ(box->getText(), "温馨提示a");
    TextInput::instance().dispatchBackspace();  // removes one whole character
    EXPECT_EQ(box->getText(), "温馨提示");
    type("你好");
    EXPECT_EQ(box->getText(), "温馨提示你");

    box->setText("一二三四五六七");  // programmatic text is cut too
    EXPECT_EQ(box->getText(), "一二三四五");
    box->setMaxLength(2);
    EXPECT_EQ(box->getText(), "一二");
    box->setMaxLength(0);  // no limit
    box->setText("一二三四五六七");
    EXPECT_EQ(chars(box->getText()), 7u);
}

TEST_F(EditBoxTest, PasswordShowsOneMaskPerCharacter) {
    box->setInputFlag(EditBox::InputFlag::Password);
    box->setPlaceHolder("输入密码");
    EXPECT_TRUE(box->isShowingPlaceholder());
    EXPECT_EQ(box->getDisplayText(), "输入密码");  // the placeholder is never masked
    box->setText("密码ab1");
    EXPECT_EQ(box->getDisplayText(), "\u25CF\u25CF\u25CF\u25CF\u25CF");
    EXPECT_EQ(box->getText(), "密码ab1");  // the text itself is kept
    ASSERT_NE(box->getLabel(), nullptr);   // the default CJK font is part of the set-up
    EXPECT_EQ(box->getLabel()->getString(), box->getDisplayText());
    box->beginEditing();
    TextInput::instance().dispatchTextEditing("ni", 2);  // composition counts while shown
    EXPECT_EQ(chars(box->getDisplayText()), 7u);
    box->setInputFlag(EditBox::InputFlag::None);
    EXPECT_EQ(box->getDisplayText(), "密码ab1ni");
    TextInput::instance().dispatchTextEditing("", 0);
    EXPECT_EQ(box->getDisplayText(), "密码ab1");
}

TEST_F(EditBoxTest, TapStartsEditingAndEnterOrATapOutsideEndsIt) {
    int returns = 0;
    std::vector<std::string> changes;
    box->setReturnCallback([&](EditBox*) { ++returns; });
    box->setTextChangedCallback([&](EditBox*, const std::string& t) { changes.push_back(t); });
    type("ignored");  // not editing: nothing is attached
    EXPECT_EQ(box->getText(), "");

    tap({300, 300});
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(TextInput::instance().getAttached(), box);
    type("ab");
    input()->dispatchKey(KeyCode::Backspace, true);
    input()->dispatchKey(KeyCode::Backspace, false);
    EXPECT_EQ(box->getText(), "a");
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "a"}));
    input()->dispatchKey(KeyCode::Enter, true);
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(TextInput::instance().getAttached(), nullptr);

    tap({300, 300});
    tap({900, 600});  // outside
    EXPECT_FALSE(box->isEditing());

    // A second box takes the input from the first.
    EditBox* other = EditBox::create({100, 40}, nullptr);
    other->setPosition({400, 100});
    scene->addChild(other);
    box->beginEditing();
    tap({400, 100});
    EXPECT_FALSE(box->isEditing());
    EXPECT_TRUE(other->isEditing());
    other->removeFromParent();  // leaving the stage ends editing
    EXPECT_EQ(TextInput::instance().getAttached(), nullptr);
}

TEST_F(EditBoxTest, InputModesFilterAndBadTextIsIgnored) {
    struct Case {
        EditBox::InputMode mode;
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {EditBox::InputMode::Numeric, "1a2.3", "123"},
        {EditBox::InputMode::Decimal, "1.2.3x", "1.23"},
        {EditBox::InputMode::PhoneNumber, "+86 (10)#x", "+86 (10)#"},
        {EditBox::InputMode::Any, "A b\t中", "A b中"},
    };
    for (const Case& c : cases) {
        box->setText("");
        box->setInputMode(c.mode);
        box->beginEditing();
        type(c.typed);
        EXPECT_EQ(box->getText(), c.kept) << c.typed;
        box->endEditing();
    }
    box->setText("ok");
    box->beginEditing();
    type("\xe4\xb8");  // a cut-off character
    type("\xff");
    EXPECT_EQ(box->getText(), "ok");
}

TEST_F(UiFixture, Scale9KeepsCornersAndStretchesTheCentre) {
    Sprite* pic = picture(30, 30);
    Scale9Sprite* s =
        Scale9Sprite::createWithSpriteFrame(pic->getSpriteFrame(), Rect(10, 5, 10, 15));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    s->setPreferredSize({100, 60});
    std::vector<Vertex> q = s->buildQuads();
    ASSERT_EQ(q.size(), 36u);  // nine quads
    // Bottom-left quad: 10 wide (left inset), 10 high (the bottom border: 30 - 5 - 15).
    EXPECT_FLOAT_EQ(q[3].x, 10);
    EXPECT_FLOAT_EQ(q[3].y, 10);
    EXPECT_FLOAT_EQ(q[3].u, 10.f / 30);
    EXPECT_FLOAT_EQ(q[3].v, 20.f / 30);
    // Top-right quad ends at the preferred size with the picture's corner.
    EXPECT_FLOAT_EQ(q[35].x, 100);
    EXPECT_FLOAT_EQ(q[35].y, 60);
    EXPECT_FLOAT_EQ(q[35].u, 1.f);
    EXPECT_FLOAT_EQ(q[35].v, 0.f);
    // The centre quad spans 10..90 x 10..55.
    EXPECT_FLOAT_EQ(q[16].x, 10);
    EXPECT_FLOAT_EQ(q[19].x, 90);
    EXPECT_FLOAT_EQ(q[19].y, 55);
    // Smaller than the borders: they shrink, the centre disappears.
    s->setPreferredSize({10, 10});
    q = s->buildQuads();
    EXPECT_EQ(q.size(), 16u);
    for (const Vertex& v : q) EXPECT_LE(v.x, 10.f);
    EXPECT_EQ(Scale9Sprite::create("missing.png"), nullptr);
}

}  // namespace
}  // namespace eng::test
