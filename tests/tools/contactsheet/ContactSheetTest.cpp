/*
 * Tests the contact sheet tool from its text list to the finished surface. The list tests need no
 * files; the drawing tests write small one-colour PNGs into a folder of their own, build a sheet
 * and sample its pixels at places worked out from the layout. One-colour pictures make the
 * expected samples exact, and problems are checked by the file name they mention.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tools/contactsheet/ContactSheet.h"

namespace fs = std::filesystem;
using contactsheet::Entry;

namespace {
// The drawing test needs this font installed: a font that cannot be loaded is itself reported as a
// problem, and that test expects exactly one.
constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Expects four bytes per pixel, a point inside the surface and, as the callers do, a locked
// surface. Rows are `pitch` bytes apart, which can exceed w * 4.
SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
    SDL_Color c;
    SDL_GetRGBA(*reinterpret_cast<const Uint32*>(row + x * 4), s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

/// Writes a w x h PNG of one colour.
void writePicture(const fs::path& path, int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // ASSERT needs a void function and leaves just this helper, so a test carries on after a
    // failure here.
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

class ContactSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(0), 0);
        // Named after the running test, so that two tests do not share a folder.
        dir = fs::temp_directory_path() /
              (std::string("lumba_contactsheet_") +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        SDL_Quit();
    }
    fs::path dir;
};
}  // namespace

// Covers both line endings, blank lines and lines of spaces, a missing tab, an empty caption and a
// last line without a newline.
TEST(ShotList, ReadsPicturesAndCaptions) {
    const auto entries = contactsheet::parseShotList(
        "01-intro.png\tintro\r\n"
        "\n"
        "   \n"
        "02-main-menu.png\tmain menu\n"
        "03-no-caption.png\n"
        "04-empty-caption.png\t");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].picture, "01-intro.png");
    EXPECT_EQ(entries[0].caption, "intro");  // CR dropped
    EXPECT_EQ(entries[1].caption, "main menu");
    EXPECT_EQ(entries[2].picture, "03-no-caption.png");
    EXPECT_EQ(entries[2].caption, "");
    EXPECT_EQ(entries[3].picture, "04-empty-caption.png");
    EXPECT_EQ(entries[3].caption, "");
}

TEST(ShotList, SheetGrowsByRowsOfColumns) {
    contactsheet::Layout l;
    l.columns = 3;
    const int cellW = l.thumbWidth + l.gap, cellH = l.thumbHeight + l.labelHeight + l.gap;
    // The width follows the columns in use: 1 picture takes one column, 7 take three columns and
    // three rows. An empty list still gets the space of one cell.
    const struct {
        size_t count;
        int columns, rows;
    } cases[] = {{0, 1, 1}, {1, 1, 1}, {3, 3, 1}, {4, 3, 2}, {7, 3, 3}};
    for (const auto& c : cases) {
        const SDL_Point size = contactsheet::sheetSize(c.count, l);
        // One gap leads and each cell brings its own trailing gap, so three columns have four
        // gaps.
        EXPECT_EQ(size.x, l.gap + c.columns * cellW) << c.count;
        EXPECT_EQ(size.y, l.gap + c.rows * cellH) << c.count;
    }
}

TEST_F(ContactSheetTest, DrawsThumbnailsLabelsAndMarksUnreadablePictures) {
    writePicture(dir / "wide.png", 1280, 720, {220, 30, 30, 255});
    writePicture(dir / "square.png", 300, 300, {30, 30, 220, 255});
    // One path relative to the base folder, one absolute and one to a file that was not written.
    const std::vector<Entry> entries = {
        {"wide.png", "main menu"}, {(dir / "square.png").string(), "ready"}, {"gone.png", "run"}};
    contactsheet::Layout l;
    l.columns = 2;
    contactsheet::Sheet sheet = contactsheet::makeSheet(entries, dir.string(), kFont, l);
    ASSERT_NE(sheet.surface, nullptr);
    const SDL_Point size = contactsheet::sheetSize(entries.size(), l);
    EXPECT_EQ(sheet.surface->w, size.x);
    EXPECT_EQ(sheet.surface->h, size.y);
    // Only the missing picture is a problem, and it is named.
    ASSERT_EQ(sheet.problems.size(), 1u);
    EXPECT_NE(sheet.problems[0].find("gone.png"), std::string::npos);

    // Top left corner of thumbnail i, counted row by row: with two columns, entry 2 is in column 0
    // of row 1.
    auto cellX = [&](int i) { return l.gap + (i % l.columns) * (l.thumbWidth + l.gap); };
    auto cellY = [&](int i) {
        return l.gap + (i / l.columns) * (l.thumbHeight + l.labelHeight + l.gap);
    };
    SDL_LockSurface(sheet.surface);
    // The wide picture fills its thumbnail, corner to corner.
    for (SDL_Point p : {SDL_Point{1, 1}, SDL_Point{l.thumbWidth - 2, l.thumbHeight - 2}}) {
        const SDL_Color c = pixelAt(sheet.surface, cellX(0) + p.x, cellY(0) + p.y);
        EXPECT_EQ(c.r, 220);
        EXPECT_EQ(c.b, 30);
    }
    // The square one (a relative base does not touch an absolute path) keeps
    // its shape: blue in the middle, black bars at the sides.
    const SDL_Color mid =
        pixelAt(sheet.surface, cellX(1) + l.thumbWidth / 2, cellY(1) + l.thumbHeight / 2);
    EXPECT_EQ(mid.b, 220);
    const SDL_Color side = pixelAt(sheet.surface, cellX(1) + 5, cellY(1) + l.thumbHeight / 2);
    EXPECT_EQ(side.r + side.g + side.b, 0);
    // The unreadable one is a dark red tile.
    const SDL_Color gone = pixelAt(sheet.surface, cellX(2) + l.thumbWidth - 4, cellY(2) + 4);
    EXPECT_GT(gone.r, 80);
    EXPECT_LT(gone.g, 40);
    // Under each thumbnail the label's text lights some pixels.
    const SDL_Color background = pixelAt(sheet.surface, 0, 0);
    // Counts pixels in the label strip clearly redder than the sheet's corner. The margin of 60
    // ignores slight differences in shade, and any lit pixel will do, so the test does not depend
    // on letter shapes.
    int lit = 0;
    for (int y = cellY(0) + l.thumbHeight + 2; y < cellY(0) + l.thumbHeight + l.labelHeight; ++y)
        for (int x = cellX(0); x < cellX(0) + l.thumbWidth; ++x)
            if (pixelAt(sheet.surface, x, y).r > background.r + 60) ++lit;
    EXPECT_GT(lit, 0);
    SDL_UnlockSurface(sheet.surface);
    // The test frees the surface itself, before TearDown quits SDL.
    SDL_FreeSurface(sheet.surface);
}

TEST_F(ContactSheetTest, WithoutItsFontTheSheetIsStillDrawn) {
    writePicture(dir / "a.png", 64, 36, {10, 200, 10, 255});
    // No layout is passed, so the default-made Layout below has to match the one makeSheet falls
    // back to.
    contactsheet::Sheet sheet =
        contactsheet::makeSheet({{"a.png", "intro"}}, dir.string(), (dir / "no-font.ttf").string());
    ASSERT_NE(sheet.surface, nullptr);
    ASSERT_EQ(sheet.problems.size(), 1u);
    EXPECT_NE(sheet.problems[0].find("no-font.ttf"), std::string::npos);
    contactsheet::Layout l;
    SDL_LockSurface(sheet.surface);
    // The single cell starts one gap in from the left and top, so this is the middle of its
    // thumbnail, where the picture's green of 200 must show.
    EXPECT_EQ(pixelAt(sheet.surface, l.gap + l.thumbWidth / 2, l.gap + l.thumbHeight / 2).g, 200);
    SDL_UnlockSurface(sheet.surface);
    SDL_FreeSurface(sheet.surface);
}
