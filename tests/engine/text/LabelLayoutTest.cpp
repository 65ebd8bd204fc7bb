/*
 * Checks how bitmap-font, character-map and TTF labels turn a string into lines, glyph boxes,
 * texture coordinates and a content size. The fixture writes a tiny font and a digit sheet into
 * the test's folder, and the tests build labels from them. The expected numbers follow from the
 * metrics written there, so the two must change together. Glyph boxes have y pointing up, while
 * texture v grows down the picture. The TTF tests measure real glyphs, so they compare against
 * bounds or against the label's own measurements.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/LabelAtlas.h"
#include "engine/text/LabelBMFont.h"
#include "engine/text/LabelTTF.h"
#include "tests/engine/render/RenderFixture.h"
#include "tests/engine/text/TextFixture.h"

using eng::Rect;
using eng::Size;

namespace {
class LabelTest : public fixture::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        ASSERT_TRUE(fixture::writeTinyFont(root_.string()));
        ASSERT_TRUE(fixture::writeDigits(root_.string()));
        // The sink captures this, so TearDown has to put the old one back before the fixture
        // object is destroyed.
        old_ = eng::setLogSink([this](const std::string& l) { logged_.push_back(l); });
    }
    void TearDown() override {
        eng::setLogSink(old_);
        // Each test writes its own tiny.fnt, so fonts cached by one test are dropped before the
        // next begins.
        eng::BitmapFont::purgeCache();
        ResourceTest::TearDown();
    }
    eng::LogSink old_;
    std::vector<std::string> logged_;
};
}  // namespace

TEST_F(LabelTest, BitmapFontGlyphPositionsKerningAndSize) {
    auto* l = eng::LabelBMFont::create("AB A", "tiny.fnt");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    // Advances: A 7, kerning -2, B 6, space 4, A 7 = 22; one line of 10.
    EXPECT_EQ(l->getContentSize(), Size(22, 10));
    ASSERT_EQ(l->getGlyphCount(), 4u);
    // x is pen 0 plus xoffset 1; the bottom is line top 10 - yoffset 2 - height 8 = 0.
    EXPECT_EQ(l->getGlyph(0).box, Rect(1, 0, 6, 8));  // top at 10 - 2
    EXPECT_EQ(l->getGlyph(1).box, Rect(5, 0, 5, 7));  // pen 7 - 2, top at 10 - 3
    EXPECT_EQ(l->getGlyph(2).texture, nullptr) << "a space draws nothing";
    EXPECT_EQ(l->getGlyph(3).box, Rect(16, 0, 6, 8));  // pen 5 + 6 + 4 + xoffset 1
    EXPECT_FLOAT_EQ(l->getGlyph(1).u0, 8.f / 32);
    // v1 is the glyph's lower edge in the page: (y 0 + height 7) / 16.
    EXPECT_FLOAT_EQ(l->getGlyph(1).v1, 7.f / 16);

    l->setString("B\nAA");
    EXPECT_EQ(l->getLineCount(), 2);
    // The wider line, "AA" at 7 + 7, sets the width; two lines of 10 set the height.
    EXPECT_EQ(l->getContentSize(), Size(14, 20));
    EXPECT_EQ(l->getGlyph(0).box, Rect(0, 10, 5, 7));  // first line's top is 20
    // The newline takes no glyph slot, so index 1 is the first A of the second line.
    EXPECT_EQ(l->getGlyph(1).box, Rect(1, 0, 6, 8));

    l->setAlignment(eng::TextHAlignment::Right);
    EXPECT_EQ(l->getGlyph(0).box.origin.x, 14 - 6) << "the 6-wide line moves right";
    l->setAlignment(eng::TextHAlignment::Center);
    // Half the spare width: (14 - 6) / 2.
    EXPECT_EQ(l->getGlyph(0).box.origin.x, 4);
}

TEST_F(LabelTest, BitmapFontWrapsAtWidthBetweenWords) {
    auto* l = eng::LabelBMFont::create("AA AA AA", "tiny.fnt", 30.f);
    ASSERT_NE(l, nullptr);
    // "AA AA" is 7+7+4+7+7 = 32 > 30, so each "AA" gets its own line.
    EXPECT_EQ(l->getLineCount(), 3);
    // The width is the wrap width 30, not the 14 of the widest line.
    EXPECT_EQ(l->getContentSize(), Size(30, 30));
    EXPECT_EQ(l->getGlyphCount(), 6u) << "the spaces it broke at are dropped";
    EXPECT_EQ(l->getGlyph(2).box.origin.x, 1) << "second line starts at the left";
    // Second of three lines: top 20 - yoffset 2 - height 8.
    EXPECT_EQ(l->getGlyph(2).box.origin.y, 10);
}

TEST_F(LabelTest, BitmapFontBadInput) {
    logged_.clear();
    auto* l = eng::LabelBMFont::create("AzB", "tiny.fnt");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getGlyphCount(), 2u) << "z is not in the font";
    // An unknown character is logged and skipped without failing the label; a character map keeps
    // an empty cell for it instead.
    EXPECT_FALSE(logged_.empty());
    EXPECT_EQ(eng::LabelBMFont::create("A", "missing.fnt"), nullptr);

    struct Case {
        const char* name;
        const char* text;
    };
    // Each file lacks or spoils something a font needs: the common line, the page line, a numeric
    // line height, a picture that exists, or any content at all.
    const Case cases[] = {
        {"nocommon.fnt",
         "page id=0 file=\"tiny.png\"\nchar id=65 x=0 y=0 width=1 height=1 xadvance=1\n"},
        {"nopage.fnt", "common lineHeight=10 base=8\n"},
        {"badheight.fnt", "common lineHeight=zero\npage id=0 file=\"tiny.png\"\n"},
        {"nopicture.fnt", "common lineHeight=10\npage id=0 file=\"gone.png\"\n"},
        {"empty.fnt", ""},
    };
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when create reads it.
        std::ofstream(path(c.name)) << c.text;
        EXPECT_EQ(eng::LabelBMFont::create("A", c.name), nullptr) << c.name;
    }
}

TEST_F(LabelTest, CharMapCellsFromTheStartCharacter) {
    auto* l = eng::LabelAtlas::create("0157", "digits.png", 10, 10, U'0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getContentSize(), Size(40, 10));
    ASSERT_EQ(l->getGlyphCount(), 4u);
    EXPECT_EQ(l->getGlyph(2).box, Rect(20, 0, 10, 10));
    // '5' is cell 5: column 1 of the second row (4 cells per row).
    EXPECT_FLOAT_EQ(l->getGlyph(2).u0, 10.f / 40);
    EXPECT_FLOAT_EQ(l->getGlyph(2).v0, 10.f / 20);
    // '7' is cell 7, column 3 of row 1, so its right and lower edges are the picture's own: 40 /
    // 40 and 20 / 20.
    EXPECT_FLOAT_EQ(l->getGlyph(3).u1, 1.f);
    EXPECT_FLOAT_EQ(l->getGlyph(3).v1, 1.f);

    l->setString("9/");  // beyond the last cell and before the first
    EXPECT_EQ(l->getContentSize(), Size(20, 10)) << "unknown characters keep their cell";
    EXPECT_EQ(l->getGlyph(0).texture, nullptr);
    EXPECT_EQ(l->getGlyph(1).texture, nullptr);

    // A zero cell width, a cell wider than the 40 px picture and a missing picture each give no
    // label.
    EXPECT_EQ(eng::LabelAtlas::create("1", "digits.png", 0, 10, U'0'), nullptr);
    EXPECT_EQ(eng::LabelAtlas::create("1", "digits.png", 50, 10, U'0'), nullptr);
    EXPECT_EQ(eng::LabelAtlas::create("1", "none.png", 10, 10, U'0'), nullptr);
}

TEST_F(LabelTest, TtfLabelSizeLinesAndWrapping) {
    auto* l = eng::LabelTTF::create("温馨提示", "", 32);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    ASSERT_EQ(l->getLines().size(), 1u);
    // The exact width depends on the font, so it is bounded at 24 to 40 px a character and then
    // serves as the reference for the checks below.
    const int oneLine = l->getLineWidths()[0];
    EXPECT_GT(oneLine, 4 * 24) << "four full-width characters at 32 px";
    EXPECT_LT(oneLine, 4 * 40);
    EXPECT_EQ(l->getContentSize(),
              Size(static_cast<float>(oneLine), static_cast<float>(l->getLineHeight())));
    ASSERT_NE(l->getTexture(), nullptr);
    EXPECT_EQ(l->getTexture()->getPixelsWide(), oneLine);

    // Half the width: CJK text wraps between characters.
    l->setDimensions(Size(static_cast<float>(oneLine / 2 + 2), 0));
    // The limit is two characters plus a 2 px margin; height 0 lets the label grow with its lines.
    ASSERT_EQ(l->getLines().size(), 2u);
    EXPECT_EQ(l->getLines()[0], "温馨");
    EXPECT_EQ(l->getLines()[1], "提示");
    EXPECT_EQ(l->getContentSize().height, 2.f * l->getLineHeight());

    // Latin text wraps between words, explicit newlines always break.
    l->setDimensions(Size(120, 0));
    l->setString("jump over the wall\nok");
    ASSERT_GE(l->getLines().size(), 3u);
    for (size_t i = 0; i < l->getLines().size(); ++i) {
        EXPECT_LE(l->getLineWidths()[i], 120) << l->getLines()[i];
        EXPECT_NE(l->getLines()[i].front(), ' ');
    }
    EXPECT_EQ(l->getLines().back(), "ok");

    // Fixed dimensions are the content size whatever the text.
    l->setDimensions(Size(300, 100));
    EXPECT_EQ(l->getContentSize(), Size(300, 100));
    l->setString("");
    EXPECT_EQ(l->getTexture(), nullptr);

    // An unknown font name falls back to the default font.
    auto* fallback = eng::LabelTTF::create("A", "Arial", 20);
    ASSERT_NE(fallback, nullptr);
    EXPECT_GT(fallback->getContentSize().width, 0);
}

TEST_F(LabelTest, TtfColourIsATintNotARerender) {
    auto* l = eng::LabelTTF::create("提示", "", 24);
    ASSERT_NE(l, nullptr);
    const eng::Texture2D* before = l->getTexture();
    l->setColor(eng::Color3B::RED);
    // The same pointer shows that no new texture was made; the colour travels in the vertices
    // checked below.
    EXPECT_EQ(l->getTexture(), before);
    fixture::RecordingRenderer r;
    l->visit(r, eng::AffineTransform::identity(), 255, eng::Color3B::WHITE);
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].vertices[0].color, (eng::Color4B{255, 0, 0, 255}));
}
