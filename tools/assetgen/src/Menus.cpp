// Menu content: login, loading screens, intro comic, main menu, ready screen,
// level select, roles, pets, shops, daily reward, gift pack, tasks, ranking,
// settings. Frame names are the game's; the atlas of each is the one the
// screen using it loads.
#include <cmath>

#include "tools/assetgen/src/Backgrounds.h"
#include "tools/assetgen/src/Catalogue.h"
#include "tools/assetgen/src/Painters.h"

namespace assetgen {

namespace {

// Builds one frame of a pulsing, bobbing icon on a still glow. Size and height follow the same
// sine of i / n, so frame n has the phase of frame 0 and a run of frames 1 to n loops without a
// jump. n must not be zero.
DrawFn animatedFrame(int i, int n, Icon ic, Rgb glowColour) {
    // The values are captured by copy because the drawer runs after animatedFrame has returned.
    return [i, n, ic, glowColour](cairo_t* cr, int w, int h) {
        // The scale swings between 0.70 and 1.0. With n = 6, frame 1 gives sin 60° = 0.87 and k =
        // 0.98, frame 3 gives k = 0.85 and frame 4 gives k = 0.72.
        double k = 0.85 + 0.15 * std::sin(i * 2 * M_PI / n);
        // The glow is drawn before the shift and at full size, so it stays in place behind the
        // moving icon.
        glow(glowColour, 10)(cr, w, h);
        cairo_save(cr);
        // Half of the width and height freed by the scale goes on each side, which keeps the icon
        // centred. The last term then moves it up or down by at most 3 px, up while it is large
        // and down while it is small.
        cairo_translate(cr, w * (1 - k) / 2, h * (1 - k) / 2 - 3 * std::sin(i * 2 * M_PI / n));
        icon(ic)(cr, static_cast<int>(w * k), static_cast<int>(h * k));
        cairo_restore(cr);
    };
}

// Draws a stone arch with a swirling opening. Frames differ only in the start angle of the arcs,
// which i turns by 0.5 radian (about 29 degrees) per frame, so the arch itself stands still
// through the animation.
DrawFn portal(int i) {
    return [i](cairo_t* cr, int w, int h) {
        double cx = w / 2.0, cy = h * 0.55;
        roundRectPath(cr, w * 0.08, h * 0.1, w * 0.84, h * 0.88, w * 0.4);
        fillShape(cr, Rgb::hex(0xb8a8a0), Rgb::hex(0x7a6a60), 0, h, 4);
        roundRectPath(cr, w * 0.18, h * 0.2, w * 0.64, h * 0.74, w * 0.3);
        cairo_save(cr);
        // The clip keeps the glow and the arcs inside the opening, while the preserving form
        // leaves the path in place for fillRound. The restore after the loop lifts the clip again.
        cairo_clip_preserve(cr);
        fillRound(cr, Rgb::hex(0xe8c8ff), Rgb::hex(0x5a2a9a), cx, cy, w * 0.4, 0);
        for (int r = 0; r < 6; ++r) {
            // cairo_arc joins itself to an existing current point with a straight line, so each
            // arc has to start from an empty path.
            cairo_new_path(cr);
            // Radii run from 0.05 to 0.35 of the width, or 15 to 105 px on a 300 px door. Each arc
            // covers 2.5 radians and starts 1 radian after the one inside it, which makes the six
            // read as a spiral.
            cairo_arc(cr, cx, cy, w * (0.05 + r * 0.06), i * 0.5 + r, i * 0.5 + r + 2.5);
            setColour(cr, Rgb::hex(0xffffff, 0.5));
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        // No caption: the sign in front of the door names it.
    };
}

// Where the screen puts the comic's panels (their centres are fixed by the intro),
// each panel's picture leaves transparent the part that would overlap a
// neighbour, so the seven read as separate panels 20 px apart with the prompt
// below them. Sizes: the picture, then the drawn panel inside it.
struct ComicPanel {
    // Size of the whole picture in pixels, transparent part included. describeMenus registers the
    // frame with these numbers.
    int w, h;
    // Top left corner of the drawn panel inside the picture, then its size. x + pw must stay
    // within w and y + ph within h, or the border is cut off.
    double x, y, pw, ph;
};
// Indexed by the same i as the captions in comicPanel and the cases in comicScene, so the three
// must keep one order. The second entry, for example, leaves 280 px clear on the left and 30 px on
// top: 280 + 400 = 680 and 30 + 270 = 300. The fifth leaves 135 px on the left and 60 px at the
// bottom.
constexpr ComicPanel kComic[7] = {{380, 300, 0, 30, 380, 270},  {680, 300, 280, 30, 400, 270},
                                  {380, 300, 0, 30, 380, 270},  {285, 330, 0, 0, 285, 270},
                                  {420, 330, 135, 0, 285, 270}, {285, 330, 0, 0, 285, 270},
                                  {285, 330, 0, 0, 285, 270}};

// The seven panels tell their captions: long ago; the beast lives in the
// mountain forest; the bandits come; run; through the desert; over the snowy
// mountains; the adventure begins.
void comicScene(cairo_t* cr, int i, double w, double h) {
    // Places a figure by the middle of its feet: x is the centre and ground the foot line, in a
    // box 0.7 times as wide as it is high. With height 135 at x = 200 the box starts at 200 -
    // 47.25 = 152.75. The scenes below use look 0 for the beast and look 3 for the bandits.
    auto figure = [cr](int look, bool running, bool left, double x, double ground, double height) {
        cairo_save(cr);
        // The shift sits between save and restore, so several figures in one scene do not add up
        // their offsets.
        cairo_translate(cr, x - height * 0.35, ground - height);
        characterFigure(look, running, left)(cr, static_cast<int>(height * 0.7),
                                             static_cast<int>(height));
        cairo_restore(cr);
    };
    // Tints what has been drawn so far. It therefore has to come after the landscape and before
    // the figures, which would otherwise lose their colour too.
    auto wash = [cr, w, h](Rgb c) {
        cairo_rectangle(cr, 0, 0, w, h);
        setColour(cr, c);
        cairo_fill(cr);
    };
    // x and y give the right end of the top line. The next two lie 14 px lower and 6 px further
    // left each, and the lines trail to the left, behind a figure running right.
    auto speedLines = [cr](double x, double y, double len) {
        // Each cairo_move_to starts a separate piece of the same path, so one stroke after the
        // loop draws all three lines.
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, x - len - k * 6, y + k * 14);
            cairo_line_to(cr, x - k * 6, y + k * 14);
        }
        setColour(cr, Rgb::hex(0xffffff, 0.85));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    };
    // Common foot line for the figures, at 251 px in a panel 270 px high.
    const double ground = h * 0.93;
    // i is the panel index from 0 to 6. The last scene is the default case, so any other value
    // would also draw it.
    switch (i) {
        case 0:  // long ago: the meadow in an old, golden light
            // The last argument picks the landscape: 1 is the green one, 2 the desert and 3 the
            // snowy mountains, the same numbers chapterCard uses.
            drawLandscape(cr, static_cast<int>(w), static_cast<int>(h), 1);
            wash(Rgb::hex(0xc89a4a, 0.45));
            break;
        case 1:  // the beast at home among the trees
            drawLandscape(cr, static_cast<int>(w), static_cast<int>(h), 1);
            figure(0, false, false, w * 0.5, ground, h * 0.5);
            break;
        case 2:  // at dusk the bandits march in
            drawLandscape(cr, static_cast<int>(w), static_cast<int>(h), 1);
            wash(Rgb::hex(0x2a1a4a, 0.45));
            // Each further bandit stands 0.2 of the width to the right, 4 px higher and 0.05 of
            // the height smaller. In a 270 px panel they are 135, 121.5 and 108 px tall, which
            // reads as a line going into the distance.
            for (int k = 0; k < 3; ++k)
                figure(3, false, true, w * (0.45 + 0.2 * k), ground - k * 4, h * (0.5 - 0.05 * k));
            break;
        case 3:  // run: the beast flees, a bandit at his heels
            drawLandscape(cr, static_cast<int>(w), static_cast<int>(h), 1);
            // Both run to the right, the bandit at a quarter of the width and the beast at 0.7, so
            // the gap between them has room for the speed lines that end at 0.55.
            figure(3, true, false, w * 0.25, ground, h * 0.45);
            figure(0, true, false, w * 0.7, ground, h * 0.45);
            speedLines(w * 0.55, h * 0.55, 40);
            break;
        case 4:  // through the desert
            drawLandscape(cr, static_cast<int>(w), static_cast<int>(h), 2);
            figure(0, true, false, w * 0.55, ground, h * 0.45);
            speedLines(w * 0.4, h * 0.6, 36);
            break;
        case 5:  // over the snowy mountains
            drawLandscape(cr, static_cast<int>(w), static_cast<int>(h), 3);
            // The feet are lifted 0.12 of the height above the common foot line, about 32 px in a
            // 270 px panel.
            figure(0, true, false, w * 0.55, ground - h * 0.12, h * 0.42);
            break;
        default:  // the adventure begins: the three heroes set off at sunrise
            drawLandscape(cr, static_cast<int>(w), static_cast<int>(h), 1);
            wash(Rgb::hex(0xffd070, 0.25));
            figure(1, true, false, w * 0.22, ground, h * 0.4);
            figure(2, true, false, w * 0.78, ground, h * 0.4);
            // The beast comes last, higher and larger than the other two, so he overlaps them
            // where they meet and stays the centre of the group.
            figure(0, true, false, w * 0.5, ground - h * 0.08, h * 0.48);
            for (int k = 0; k < 5; ++k) {
                // k % 2 alternates the height between 0.35 and 0.43 of the panel, giving a zigzag
                // row of stars from 0.15 to 0.83 of the width.
                starPath(cr, w * (0.15 + 0.17 * k), h * (0.35 + 0.08 * (k % 2)), 9, 4, 5);
                setColour(cr, Rgb::hex(0xfff07a));
                cairo_fill(cr);
            }
            break;
    }
}

// Draws one whole comic panel: scene, border, caption strip and caption. i must be 0 to 6, since
// it indexes kComic and the captions unchecked.
DrawFn comicPanel(int i) {
    // The size passed in is ignored. The layout comes from kComic, so the frame has to be
    // registered with that entry's w and h.
    return [i](cairo_t* cr, int, int) {
        static const char* lines[] = {"很久很久以前……", "年兽住在山林里", "一天,土匪来了!", "快跑!",
                                      "穿过沙漠",       "越过雪山",       "冒险开始了!"};
        const ComicPanel& p = kComic[i];
        // From here on, drawing is in panel coordinates, and what lies outside the panel stays
        // transparent.
        cairo_translate(cr, p.x, p.y);
        const double w = p.pw, h = p.ph;
        cairo_save(cr);
        roundRectPath(cr, 4, 4, w - 8, h - 8, 14);
        // The clip cuts the scene to the rounded corners. It is lifted before the border is
        // stroked, because it would hide the outer half of the 5 px line.
        cairo_clip(cr);
        comicScene(cr, i, w, h);
        cairo_restore(cr);
        // cairo_clip used up the path, so the outline is built a second time for the stroke.
        roundRectPath(cr, 4, 4, w - 8, h - 8, 14);
        setColour(cr, outlineColour());
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // The strip runs from y = 14 to 60, and the caption's y of 37 is its middle. Scenes keep
        // their figures below it.
        roundRectPath(cr, 14, 14, w - 28, 46, 10);
        fillShape(cr, Rgb::hex(0xfffbe8), Rgb::hex(0xf0e4c0), 14, 60, 3);
        drawText(cr, lines[i], w / 2.0, 37, 26, Rgb::hex(0x5a3a1a), hue::white(), 0, w - 40);
    };
}

// Draws a chapter's card for the level select. t runs from 0 to 3 and indexes both tables
// unchecked; the first three are chapters and 3 is the coming-soon card.
DrawFn chapterCard(int t) {
    return [t](cairo_t* cr, int w, int h) {
        static const uint32_t col[] = {0x6cc04a, 0xf4a65c, 0x7a8ed8, 0x9a9aa8};
        static const char* names[] = {"第一章 森林", "第二章 沙漠", "第三章 雪山", "敬请期待"};
        Rgb c = Rgb::hex(col[t]);
        // The chapter's own landscape (the coming-soon card a misty grey one).
        cairo_save(cr);
        roundRectPath(cr, 4, 4, w - 8, h - 8, 24);
        cairo_clip(cr);
        // Chapters 0 to 2 map to landscapes 1 to 3. The coming-soon card has none of its own, so
        // it borrows landscape 1 and hides most of it under the grey veil below.
        drawLandscape(cr, w, h, t < 3 ? t + 1 : 1);
        if (t == 3) {
            cairo_rectangle(cr, 0, 0, w, h);
            setColour(cr, Rgb::hex(0x8a8a98, 0.75));
            cairo_fill(cr);
        }
        // A dark band over the lowest 30% gives the white title contrast on any landscape. On a
        // 320 px card it starts at 224 px and the title sits at about 269. It is drawn inside the
        // clip so that it follows the rounded corners.
        cairo_rectangle(cr, 0, h * 0.7, w, h * 0.3);
        setColour(cr, c.darker(0.45).withAlpha(0.55));
        cairo_fill(cr);
        cairo_restore(cr);
        // The border needs the path again after the clip, and comes after the restore so that its
        // full 6 px width shows.
        roundRectPath(cr, 4, 4, w - 8, h - 8, 24);
        setColour(cr, c.darker(0.5));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        drawText(cr, names[t], w / 2.0, h * 0.84, 36, hue::white(), c.darker(0.6), 3, w - 30);
    };
}

// The egg's nest: a stump whose top (the picture's middle, where the egg sits)
// holds a straw nest; the stump reaches the ground at the picture's bottom.
DrawFn eggNest() {
    return [](cairo_t* cr, int w, int h) {
        // The stump's top lies 18 px below the middle, at y = 148 in a picture 260 px high. Stump,
        // bark and nest are all placed from this value, so they move together.
        const double top = h / 2.0 + 18;
        roundRectPath(cr, w * 0.22, top, w * 0.56, h - top - 4, 14);
        fillShape(cr, Rgb::hex(0xb8845a), Rgb::hex(0x7a5030), top, h, 4);
        // Three bark lines at 0.36, 0.50 and 0.64 of the width, inside the stump that spans 0.22
        // to 0.78.
        for (int k = 1; k < 4; ++k) {
            cairo_move_to(cr, w * (0.22 + 0.14 * k), top + 16);
            cairo_line_to(cr, w * (0.22 + 0.14 * k), h - 14);
        }
        setColour(cr, Rgb::hex(0x5a3a20, 0.6));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The nest is drawn after the stump and wider than it, so it covers the stump's upper
        // edge. It reaches 26 px above and below its centre at top + 4, which is why the gradient
        // runs from top - 22 to top + 30.
        ellipsePath(cr, w / 2.0, top + 4, w * 0.46, 26);
        fillShape(cr, Rgb::hex(0xe8c878), Rgb::hex(0xb08a40), top - 22, top + 30, 4);
        // Nine straws, alternating in slope: even ones fall 20 px, from top - 6 to top + 14, and
        // odd ones only 4 px, from top + 2 to top + 6. The mix looks woven.
        for (int k = 0; k < 9; ++k) {
            cairo_move_to(cr, w * (0.1 + 0.09 * k), top - 6 + (k % 2) * 8);
            cairo_line_to(cr, w * (0.16 + 0.09 * k), top + 14 - (k % 2) * 8);
        }
        setColour(cr, Rgb::hex(0x8a6a30));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    };
}

// The gift pack's panel: two large and three small empty tiles and a price
// band. What the pack holds comes from the server, so the screen writes each
// item's icon and count into a tile and the price into the band (the tile
// rectangles are DaLiBaoLayer's kTiles: keep the two in step).
DrawFn giftPackPanel() {
    return [](cairo_t* cr, int w, int h) {
        panel(Rgb::hex(0xffe8f0), Rgb::hex(0xc8204a), "超值大礼包")(cr, w, h);
        const double top = 78;
        // Each row is x, y, width, height. The second large tile is placed from the right edge,
        // but the small ones have fixed x values ending at 480, so the columns line up only at a
        // width of 520: large tiles at 40 to 250 and 270 to 480, small ones with gaps of 10 px.
        const double tiles[5][4] = {{40, top, 210, 130},
                                    {w - 250.0, top, 210, 130},
                                    {40, top + 145, 140, 120},
                                    {190, top + 145, 140, 120},
                                    {340, top + 145, 140, 120}};
        for (const auto& t : tiles) {
            // The gradient runs from the tile's own top to its bottom, so both rows get the full
            // range of shades.
            roundRectPath(cr, t[0], t[1], t[2], t[3], 14);
            fillShape(cr, Rgb::hex(0xfff6e0), Rgb::hex(0xf0dcb0), t[1], t[1] + t[3], 3);
        }
        // The price band starts 11 px below the small tiles, which end at top + 265. Its radius of
        // 24 is half its height, so the ends are fully round, and at width 520 it spans 120 to
        // 400.
        roundRectPath(cr, 120, top + 276, w - 240.0, 48, 24);
        fillShape(cr, Rgb::hex(0x8a1a3a), Rgb::hex(0x5a0a22), top + 276, top + 324, 3);
    };
}

// The revive offer's panel: the heart of a second chance above the price
// the screen writes in its lower half.
DrawFn revivePanel() {
    return [](cairo_t* cr, int w, int h) {
        panel(hue::cream(), Rgb::hex(0x8a3a5a), "复活")(cr, w, h);
        cairo_save(cr);
        // The 72 px heart is centred by taking off half its width and covers y = 62 to 134, just
        // above the text line at 156. The restore brings the text back to picture coordinates.
        cairo_translate(cr, w / 2.0 - 36, 62);
        icon(Icon::Heart)(cr, 72, 72);
        cairo_restore(cr);
        drawText(cr, "花钻石原地复活,继续奔跑!", w / 2.0, 156, 22, Rgb::hex(0x6a2a3a), hue::white(),
                 0, w - 60);
    };
}

// One corner and border setting shared by the ready, role, pet, shop and daily reward cards.
// Changing it changes them all.
DrawFn card(Rgb c) {
    return plate(c, 0.08, 4);
}

}  // namespace

// revivePanel sits in the unnamed namespace and cannot be reached from another source file, so
// this wrapper hands its drawer out. describeMenus does not register it.
DrawFn revivePanelPicture() {
    return revivePanel();
}

// Registers the menu artwork by giving the catalogue a name, a pixel size and a drawer for each
// picture. Names and sizes are what the screens rely on. A frame name has meaning only together
// with its plist: bzback1.png, for instance, is registered under both ready2.plist and gk.plist.
void describeMenus(Content& c) {
    // Login.
    const std::string lg = "ui/login/login.plist";
    c.frame(lg, "age_03.png", 260, 90, button(hue::orange(), "开始游戏", false, 0.45));
    c.frame(lg, "age_07.png", 220, 70, button(hue::blue(), "注册账号", false, 0.45));
    c.picture("ui/login/loading.jpg", 1280, 720, [](cairo_t* cr, int w, int h) {
        // The gradient is painted over the whole picture first, since a JPEG has no transparency
        // to fall back on. The other .jpg backgrounds here are covered completely in the same way.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.75, 0.94);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.95, 1.0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // cairo_set_source holds its own reference to the pattern, so this releases the one from
        // the create call. Without it the pattern would leak.
        cairo_pattern_destroy(p);
        // The ellipse's centre lies below the picture, at 792 of 720 px, so only its top shows as
        // a hill whose crest is at y = 540.
        ellipsePath(cr, w / 2.0, h * 1.1, w * 0.8, h * 0.35);
        setColour(cr, Rgb::hex(0x6cc04a));
        cairo_fill(cr);
        drawText(cr, "年兽快跑", w / 2.0, h * 0.28, 120, hue::yellow(), outlineColour(), 8);
    });
    // An open ring. Its radius of 52 plus half of the 10 px line makes 57, which leaves 3 px clear
    // to the edge of the 120 px picture.
    c.picture("ui/loadbar.png", 120, 120, [](cairo_t* cr, int w, int h) {
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0 - 8, 0, 2 * M_PI);
        setColour(cr, hue::yellow());
        cairo_set_line_width(cr, 10);
        cairo_stroke(cr);
    });
    c.picture("ui/xcs_01.png", 520, 420, panel(hue::cream(), hue::brown(), "账号"));
    const std::string pub = "ui/ui_public.plist";
    // Sets this sheet to 270 by 501. Atlases without such a call, like login.plist above, are
    // given no size here. Adding or enlarging frames in a sized sheet has to take its room into
    // account.
    c.atlas(pub, 270, 501);
    c.frame(pub, "xcs_02.png", 60, 41, plate(Rgb::hex(0xffffff), 0.3, 2));
    c.frame(pub, "vd_05.png", 150, 56, button(hue::green(), "登录", false));
    c.frame(pub, "vd_03.png", 150, 56, button(hue::blue(), "注册", false));
    c.frame(pub, "ag_11.png", 150, 56, button(hue::orange(), "确定", false));
    c.frame(pub, "guangbi.png", 56, 56, roundButton(hue::red(), Icon::Cross, false));
    c.frame(pub, "guangbi1.png", 56, 56, roundButton(hue::red(), Icon::Cross, true));
    c.frame(pub, "xxx.png", 36, 36, icon(Icon::Times));
    c.frame(pub, "zs.png", 48, 48, icon(Icon::Diamond));
    c.frame(pub, "glod.png", 48, 48, icon(Icon::CoinGold));
    c.frame(pub, "glod1.png", 56, 56, icon(Icon::GoldPile));
    c.frame(pub, "siwu.png", 56, 56, icon(Icon::Meat));
    // The two buttons of such a pair share size, colour and caption and differ in the flag, so
    // swapping one for the other does not shift the layout.
    c.frame(pub, "queding1.png", 150, 56, button(hue::green(), "确定", false));
    c.frame(pub, "queding2.png", 150, 56, button(hue::green(), "确定", true));
    c.frame(pub, "lv.png", 60, 32, caption("Lv", hue::yellow()));

    // Loading screens.
    const std::string ld = "gamelayer/load/load.plist";
    c.frame(ld, "bar-jiaza.png", 700, 34, barTrack());
    // The fill has exactly the size of its track, 700 by 34, so the two can be laid over each
    // other. The pet and task bars below keep the same rule.
    c.frame(ld, "jiaza.png", 700, 34, barFill(hue::orange()));
    c.frame(ld, "baifenhao.png", 30, 34, icon(Icon::Percent));
    c.frame(ld, "dian.png", 16, 16, icon(Icon::StarGold));
    static const char* tips[] = {
        "按住飞行按钮可以飞", "空中可以二段跳", "踩蘑菇能弹得很高", "护盾能挡一次伤害",
        "磁铁会吸来金币",     "菠菜让你冲刺",   "香蕉让追兵滑倒",   "苍耳能击倒追兵",
        "水桶扣在追兵头上",   "变大后不怕障碍", "收集星星得三星",   "宠物会帮你的忙",
        "升级角色加成更多",   "每天登录领奖励", "完成任务得钻石",   "小心食人花!"};
    // The bound 16 is the number of tips, and load1.png takes tips[0]. A tip added or removed
    // needs the bound changed as well; with fewer tips the loop would read past the array.
    for (int i = 1; i <= 16; ++i)
        c.frame(ld, "load" + std::to_string(i) + ".png", 420, 60,
                caption(tips[i - 1], hue::white()));

    // Intro comic.
    const std::string an = "ui/animation.plist";
    // Names count from 1 and the table from 0, so mh01.png is kComic[0]. The fixed "mh0" prefix
    // gives two-digit numbers only up to nine panels.
    for (int i = 0; i < 7; ++i)
        c.frame(an, "mh0" + std::to_string(i + 1) + ".png", kComic[i].w, kComic[i].h,
                comicPanel(i));
    c.picture("ui/animation_font.png", 360, 50, caption("点击屏幕继续", hue::white()));

    // Main menu (fixed-size atlases).
    c.picture("ui/main/bg.jpg", 1280, 720, [](cairo_t* cr, int w, int h) {
        // The beast's meadow, with a path from the door across the grass.
        drawLandscape(cr, w, h, 1);
        // The outline goes up the path's left side, across its far end and back down the right
        // side. It is 170 px wide at the bottom edge (160 to 330) and 60 px at the far end (640 to
        // 700), which gives the depth.
        cairo_move_to(cr, 160, h);
        cairo_curve_to(cr, 260, h * 0.82, 520, h * 0.86, 640, h * 0.74);
        cairo_line_to(cr, 700, h * 0.75);
        cairo_curve_to(cr, 600, h * 0.9, 420, h * 0.9, 330, h);
        cairo_close_path(cr);
        fillShape(cr, Rgb::hex(0xf0d8a0), Rgb::hex(0xd8b070), h * 0.74, h, 3);
    });
    c.picture("ui/main/more_btn.png", 100, 100,
              roundButton(hue::blue(), Icon::Plus, false, "更多"));
    c.picture("ui/main/more_btn2.png", 100, 100,
              roundButton(hue::blue(), Icon::Plus, true, "更多"));
    const std::string bk = "ui/main/bookfd.plist";
    c.atlas(bk, 904, 374);
    // i runs from 1 to 6 with n = 6, one full turn of the sine, so frame 6 is the resting pose and
    // leads back into frame 1.
    for (int i = 1; i <= 6; ++i)
        c.frame(bk, "book_000" + std::to_string(i) + ".png", 146, 180,
                animatedFrame(i, 6, Icon::Sparkle, hue::yellow()));
    c.frame(bk, "book.png", 180, 160, icon(Icon::Book));
    const std::string cs = "ui/main/chuansongmen.plist";
    c.atlas(cs, 914, 807);
    for (int i = 1; i <= 5; ++i)
        c.frame(cs, "door_000" + std::to_string(i) + ".png", 300, 396, portal(i));
    c.frame(cs, "wu_03-15.png", 220, 70, banner(hue::purple(), "无尽模式"));
    const std::string mm = "ui/main/mainmenu.plist";
    c.atlas(mm, 493, 358);
    c.frame(mm, "top.png", 190, 150, icon(Icon::Trophy));
    c.frame(mm, "tu_03.png", 130, 50, banner(hue::orange(), "排行榜"));
    c.frame(mm, "tu-10.png", 130, 50, banner(hue::green(), "关卡"));
    c.frame(mm, "tu-15.png", 130, 50, banner(hue::blue(), "宠物"));
    c.frame(mm, "dan.png", 140, 260, eggNest());
    for (int i = 1; i <= 6; ++i)
        c.frame(mm, "egg_000" + std::to_string(i) + ".png", 70, 86,
                animatedFrame(i, 6, Icon::EggHigh, Rgb::hex(0xffe0a0)));
    // Seven frames of a spinning coin, made by squeezing it sideways by |cos(i * 180° / 7)|: 0.90,
    // 0.62, 0.22, 0.22, 0.62, 0.90 and 1. This is half a turn, enough for a loop because both
    // sides look alike.
    for (int i = 1; i <= 7; ++i)
        c.frame(mm, "gold_000" + std::to_string(i) + ".png", 44, 44,
                [i](cairo_t* cr, int w, int h) {
                    // Moving the middle to the origin before scaling and back afterwards squeezes
                    // the coin about its centre line, not towards the left edge.
                    cairo_translate(cr, w / 2.0, 0);
                    // Seven frames stay above the 0.15 floor. With an even count, the middle frame
                    // would have a cosine of about zero and the coin would vanish without it.
                    cairo_scale(cr, std::max(0.15, std::abs(std::cos(i * M_PI / 7))), 1);
                    cairo_translate(cr, -w / 2.0, 0);
                    icon(Icon::CoinGold)(cr, w, h);
                });
    const std::string tx = "ui/main/texiao2.plist";
    c.atlas(tx, 996, 580);
    c.frame(tx, "libaog.png", 220, 220, glow(hue::yellow(), 12));
    c.frame(tx, "tr_06.png", 100, 100, roundButton(hue::green(), Icon::Task, false, "任务"));
    c.frame(tx, "tr_06-1.png", 100, 100, roundButton(hue::green(), Icon::Task, true, "任务"));
    c.frame(tx, "tr_12.png", 100, 100, roundButton(hue::grey(), Icon::Settings, false, "设置"));
    // The space before "-1" belongs to the frame name. Tidying it away would change the name the
    // frame is looked up by.
    c.frame(tx, "tr_12 -1.png", 100, 100, roundButton(hue::grey(), Icon::Settings, true, "设置"));
    // Unlike the task and settings buttons, both gift frames are built with the flag false; the
    // second differs by its lighter red.
    c.frame(tx, "tr_23.png", 110, 110, roundButton(hue::red(), Icon::GiftBox, false, "礼包"));
    c.frame(tx, "tr_23-1.png", 110, 110,
            roundButton(Rgb::hex(0xff8a6a), Icon::GiftBox, false, "礼包"));
    c.picture("ui/gt.png", 30, 30, badge(hue::red(), "!"));

    // Top bar and ready screen.
    const std::string r1 = "ui/ready/ready1.plist";
    c.frame(r1, "zx_03.png", 300, 96, plate(Rgb::hex(0x3a2a5a, 0.85), 0.4, 3));
    // Layers are painted in the order listed, so the icon lies on the plate. The inset gives left,
    // top, width and height as fractions: on 200 by 54 px the icon gets a 50 px wide box starting
    // at x = 4, and the rest of the plate stays bare. The next two frames share this layout.
    c.frame(r1, "t_banji3.png", 200, 54,
            layers({plate(Rgb::hex(0x3a2a5a, 0.85), 0.5, 3),
                    inset(icon(Icon::CoinGold), 0.02, 0.05, 0.25, 0.9)}));
    c.frame(r1, "t_banji1.png", 200, 54,
            layers({plate(Rgb::hex(0x3a2a5a, 0.85), 0.5, 3),
                    inset(icon(Icon::Diamond), 0.02, 0.05, 0.25, 0.9)}));
    c.frame(r1, "t_banji.png", 200, 54,
            layers({plate(Rgb::hex(0x3a2a5a, 0.85), 0.5, 3),
                    inset(icon(Icon::Meat), 0.02, 0.05, 0.25, 0.9)}));
    c.frame(r1, "hh_03.png", 40, 40, roundButton(hue::green(), Icon::Plus, false));
    for (int i = 1; i <= 12; ++i) c.frame(r1, "td" + std::to_string(i) + ".png", 84, 84, avatar(i));
    const std::string r2 = "ui/ready/ready2.plist";
    c.frame(r2, "gf_11.png", 300, 360, card(Rgb::hex(0x8ad0f0)));
    c.frame(r2, "rdv.png", 100, 100, plate(Rgb::hex(0xfff3d6), 0.2, 4));
    c.frame(r2, "rdv1.png", 100, 100, plate(Rgb::hex(0xffd88a), 0.2, 4));
    c.frame(r2, "rchongwu.png", 130, 60, button(hue::blue(), "宠物", false));
    c.frame(r2, "rchongwu-1.png", 130, 60, button(hue::blue(), "宠物", true));
    c.frame(r2, "rrenwu.png", 130, 60, button(hue::orange(), "角色", false));
    c.frame(r2, "rrenwu-1.png", 130, 60, button(hue::orange(), "角色", true));
    c.frame(r2, "yi_03.png", 560, 500, panel(hue::cream(), hue::brown(), "道具"));
    c.frame(r2, "rstartbtn1.png", 260, 90, button(hue::green(), "开始", false));
    c.frame(r2, "bzback1.png", 90, 70, button(hue::orange(), "返回", false));
    c.frame(r2, "bzback2.png", 90, 70, button(hue::orange(), "返回", true));
    // The ready screen writes the rank number on the right of this ribbon:
    // its caption keeps to the left part, the number gets a dark window.
    c.frame(r2, "dangqian.png", 160, 50,
            layers({banner(hue::purple(), ""),
                    inset(caption("当前排名", hue::white(), hue::purple().darker(0.6)), 0.13, 0.04,
                          0.5, 0.64),
                    inset(plate(Rgb::hex(0x24143a), 0.4, 1.5), 0.63, 0.1, 0.27, 0.6)}));
    c.frame(r2, "rdfd1.png", 530, 88, plate(Rgb::hex(0xfff8e8), 0.15, 3));
    c.frame(r2, "rdfd.png", 80, 80, plate(Rgb::hex(0xe8d8b8), 0.25, 3));
    // The number in the name does not tell the state: here 1 is built with true and 2 with false,
    // the opposite of queding1.png and queding2.png.
    c.frame(r2, "rbuybtn1.png", 100, 50, button(hue::green(), "购买", true));
    c.frame(r2, "rbuybtn2.png", 100, 50, button(hue::green(), "购买", false));
    // A deep red, so the white count on it keeps its contrast.
    c.frame(r2, "rds.png", 36, 28, plate(hue::red().darker(0.5), 0.45, 2));
    const std::string sf = "ui/ready/shopfont.plist";
    c.atlas(sf, 110, 256);
    static const char* goods[] = {"抽奖券",   "护盾",     "水桶",     "香蕉",     "苍耳", "菠菜",
                                  "起跑冲刺", "超级冲刺", "死亡冲刺", "超级死冲", "礼盒"};
    // The bound 11 matches the entries in goods, and wenzi_1.png takes goods[0]. The order of the
    // table therefore decides which label each number shows.
    for (int i = 1; i <= 11; ++i)
        c.frame(sf, "wenzi_" + std::to_string(i) + ".png", 108, 21,
                caption(goods[i - 1], Rgb::hex(0x6a3a1a), hue::white()));
    // An outline with no fill, so whatever lies beneath stays visible. It is 10 px wider and 8 px
    // higher than rdfd1.png.
    c.picture("ui/ready/tmxk.png", 540, 96, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 3, 3, w - 6, h - 6, 14);
        setColour(cr, hue::yellow());
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    });
    c.picture("ui/ready/yimao.png", 120, 19, caption("人民币购买", hue::yellow()));
    c.picture("ui/rmb.png", 30, 30, icon(Icon::Rmb));
    c.picture("ui/yuan.png", 30, 30, icon(Icon::Yuan));
    c.picture("ui/bg.jpg", 1280, 720, [](cairo_t* cr, int w, int h) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, h);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.98, 0.86, 0.6);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.95, 0.6, 0.4);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        for (int i = 0; i < 12; ++i) {
            // The multipliers and remainders scatter the stars without a random source, so each
            // run gives the same picture. Star 3 lands at 411 and 753 % 720 = 33. Star 0 sits on
            // the corner, so only a quarter of it shows.
            starPath(cr, (i * 137) % w, (i * 251) % h, 30, 12, 5);
            setColour(cr, Rgb::hex(0xffffff, 0.2));
            cairo_fill(cr);
        }
    });
    c.picture("ui/bg1.jpg", 1280, 720, [](cairo_t* cr, int w, int h) {
        // The shade changes from radius 50 out to 0.7 * 1280 = 896 px. The corners are about 734
        // px from the centre, so they come close to the dark end colour without reaching it.
        cairo_pattern_t* p =
            cairo_pattern_create_radial(w / 2.0, h / 2.0, 50, w / 2.0, h / 2.0, w * 0.7);
        cairo_pattern_add_color_stop_rgb(p, 0, 0.6, 0.4, 0.85);
        cairo_pattern_add_color_stop_rgb(p, 1, 0.2, 0.1, 0.35);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    });

    // Level select.
    const std::string gk = "ui/GK/gkmain/gk.plist";
    // File numbers run from 1 to 4 and chapterCard counts from 0. gs4.png is the coming-soon card.
    for (int t = 1; t <= 4; ++t)
        c.frame(gk, "gs" + std::to_string(t) + ".png", 420, 320, chapterCard(t - 1));
    c.frame(gk, "gs6.png", 120, 120, icon(Icon::Lock));
    // A locked stage: a light veil over the whole button with a small lock
    // low down, so the stage number above it stays readable.
    c.frame(gk, "fd12.png", 150, 150,
            layers({[](cairo_t* cr, int w, int h) {
                        // The veil ends 8 px inside the button, at 142 of 150 px. The lock's box
                        // is 42 px square from (54, 96) and ends at 138, so it stays on the veil.
                        roundRectPath(cr, 8, 8, w - 16, h - 16, 24);
                        setColour(cr, Rgb::hex(0x3a3a4a, 0.3));
                        cairo_fill(cr);
                    },
                    inset(icon(Icon::Lock), 0.36, 0.64, 0.28, 0.28)}));
    c.frame(gk, "gkxing.png", 36, 36, icon(Icon::StarGold));
    c.frame(gk, "rtb01.png", 360, 90, banner(hue::orange(), "选择章节"));
    c.frame(gk, "rtb.png", 360, 90, banner(hue::green(), "选择关卡"));
    c.frame(gk, "er1.png", 140, 50, plate(Rgb::hex(0x3a2a5a, 0.85), 0.45, 3));
    c.frame(gk, "ik.png", 200, 160, icon(Icon::Tree));
    c.frame(gk, "uixing.png", 40, 40, icon(Icon::Sparkle));
    c.frame(gk, "yue.png", 100, 100, icon(Icon::Moon));
    c.frame(gk, "shu.png", 160, 200, icon(Icon::Tree));
    c.frame(gk, "fd.png", 150, 150, plate(Rgb::hex(0x8ad0f0), 0.25, 4));
    c.frame(gk, "bzback1.png", 90, 70, button(hue::orange(), "返回", false));
    c.frame(gk, "bzback2.png", 90, 70, button(hue::orange(), "返回", true));
    c.picture("ui/bg51.png", 1280, 720, [](cairo_t* cr, int w, int h) {
        // Rectangle and rounded rectangle form one path, and together they make a frame 24 px wide
        // with a clear middle.
        cairo_rectangle(cr, 0, 0, w, h);
        roundRectPath(cr, 24, 24, w - 48, h - 48, 40);
        // Under the even-odd rule the area inside both outlines counts as outside and is left
        // unfilled. The rule has to be set before the fill; with the default rule, two outlines
        // running the same way would fill the middle.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillShape(cr, Rgb::hex(0xb07a4a), Rgb::hex(0x7a4a2a), 0, h, 4);
    });
    // Path prefix for single pictures, not an atlas. The no1.png here is a button and is separate
    // from the no1.png medal frame in rank.plist.
    const std::string un = "ui/GK/gkmain/unlock/";
    c.picture(un + "unbgkang.png", 560, 380, panel(hue::cream(), hue::brown(), "提示"));
    c.picture(un + "no1.png", 170, 66, button(hue::red(), "取消", false));
    c.picture(un + "no2.png", 170, 66, button(hue::red(), "取消", true));
    c.picture(un + "get1.png", 170, 66, button(hue::green(), "确定", false));
    c.picture(un + "get2.png", 170, 66, button(hue::green(), "确定", true));
    c.picture(un + "xuyao.png", 200, 44, caption("解锁需要", Rgb::hex(0x6a3a1a), hue::white()));
    c.picture(un + "xyk.png", 240, 70, plate(Rgb::hex(0xfff8e8), 0.3, 3));
    c.picture("ui/fonttishi/yt_21.png", 420, 50,
              caption("钻石解锁下一章节", Rgb::hex(0x6a3a1a), hue::white()));
    // The chapter prize panel is shown filled: a trophy in rays between two
    // diamonds, above the ribbon the screen lays over its bottom edge.
    c.picture("ui/gkjl.png", 600, 300,
              layers({panel(hue::cream(), hue::brown(), "章节奖励"),
                      inset(glow(hue::yellow(), 14), 0.32, 0.18, 0.36, 0.62),
                      inset(icon(Icon::Trophy), 0.4, 0.24, 0.2, 0.46),
                      inset(icon(Icon::Diamond), 0.2, 0.34, 0.14, 0.3),
                      inset(icon(Icon::Diamond), 0.66, 0.34, 0.14, 0.3),
                      inset(icon(Icon::GoldPile), 0.08, 0.44, 0.12, 0.24),
                      inset(icon(Icon::GoldPile), 0.8, 0.44, 0.12, 0.24)}));
    c.picture("ui/GK/gkmain/gk_gx.png", 360, 70, banner(hue::orange(), "恭喜通关"));
    c.picture("ui/GK/gkmain/gk_gx_unlock.png", 360, 50, caption("新章节已解锁", hue::yellow()));

    // Roles and pets.
    const std::string ur = "ui/upgrade/role/urole.plist";
    c.atlas(ur, 447, 861);
    c.frame(ur, "rolek.png", 420, 420, card(Rgb::hex(0x8ad0f0)));
    c.frame(ur, "rswz.png", 240, 64, banner(hue::orange(), "角色"));
    c.frame(ur, "urcurrrentlevl.png", 160, 40,
            caption("当前等级", Rgb::hex(0x6a3a1a), hue::white()));
    c.frame(ur, "urnextlevl.png", 160, 40, caption("下一等级", Rgb::hex(0x6a3a1a), hue::white()));
    c.frame(ur, "urpropertyk.png", 320, 40, plate(Rgb::hex(0xfff8e8), 0.3, 2));
    static const Icon skillIcons[] = {Icon::Magnet, Icon::Spinach, Icon::Rocket, Icon::Heart};
    static const char* skillNames[] = {"磁铁", "冲刺", "飞行", "体力"};
    // Icon and word of a skill share one index, so the two arrays must keep the same order and
    // length: urjn1.png is the magnet and urwz1.png its name.
    for (int i = 1; i <= 4; ++i) {
        c.frame(ur, "urjn" + std::to_string(i) + ".png", 36, 36, icon(skillIcons[i - 1]));
        c.frame(ur, "urwz" + std::to_string(i) + ".png", 80, 32,
                caption(skillNames[i - 1], Rgb::hex(0x6a3a1a), hue::white()));
    }
    // Price buttons: the screens write the price on them, so they carry no word.
    c.frame(ur, "sjbtn1.png", 200, 70, button(hue::green(), "", false));
    c.frame(ur, "sjbtn2.png", 200, 70, button(hue::green(), "", true));
    const std::string up = "ui/upgrade/upgrade.plist";
    c.atlas(up, 1016, 780);
    // A frame with a clear middle. The 8 px line runs 4 px inside the edge, so its outer side just
    // touches the picture's border. At 300 by 420 it is 60 px wider and 80 px higher than the
    // cards below.
    c.frame(up, "bv.png", 300, 420, [](cairo_t* cr, int w, int h) {
        roundRectPath(cr, 4, 4, w - 8, h - 8, 24);
        setColour(cr, hue::yellow());
        cairo_set_line_width(cr, 8);
        cairo_stroke(cr);
    });
    c.frame(up, "bv1.png", 240, 340, card(Rgb::hex(0xffe0a0)));
    c.frame(up, "bv2.png", 240, 340, card(Rgb::hex(0x8ad0f0)));
    c.frame(up, "de2.png", 240, 340,
            card(Rgb::hex(0xe6dcfa)));  // light: the level digits read on it
    c.frame(up, "cww.png", 240, 64, banner(hue::blue(), "宠物"));
    c.frame(up, "xyd.png", 240, 64, banner(hue::purple(), "宠物商店"));
    c.frame(up, "shengji.png", 150, 56, button(hue::green(), "升级", false));
    c.frame(up, "shengji1.png", 150, 56, button(hue::green(), "升级", true));
    c.frame(up, "bani.png", 150, 56, button(hue::orange(), "", false));  // price written on it
    c.frame(up, "bani-1.png", 150, 56, button(hue::orange(), "", true));
    c.frame(up, "bani2.png", 150, 56, button(hue::purple(), "购买", false));
    c.frame(up, "bani2-1.png", 150, 56, button(hue::purple(), "购买", true));
    c.frame(up, "age.png", 110, 130, icon(Icon::EggLow));
    c.frame(up, "age1.png", 110, 130, icon(Icon::EggMid));
    c.frame(up, "age2.png", 110, 130, icon(Icon::EggHigh));
    const std::string cw = "ui/upgrade/cw/";
    static const char* grades[][2] = {
        {"a.png", "A"}, {"b.png", "B"}, {"c.png", "C"}, {"s.png", "S"}};
    // Each pair holds the file name and the letter drawn on the badge. The test looks at the
    // letter's first character, so S turns red and A, B and C purple.
    for (const auto& g : grades)
        c.picture(cw + g[0], 44, 44, badge(g[1][0] == 'S' ? hue::red() : hue::purple(), g[1]));
    c.picture(cw + "d1.png", 220, 40, plate(Rgb::hex(0x3a2a5a, 0.8), 0.4, 2));
    c.picture(cw + "lq1.png", 60, 28, caption("技能", hue::yellow()));
    c.picture(cw + "lq2.png", 60, 28, caption("效果", hue::yellow()));
    c.picture(cw + "shrn1.png", 160, 18, barTrack());
    c.picture(cw + "shrn2.png", 160, 18, barFill(hue::green()));
    // The dark layer covers the whole square, and the lock takes an 80 px box from (40, 16). The
    // lowest 64 px carry just the veil.
    c.picture(
        "ui/lock.png", 160, 160,
        layers({solid(Rgb::hex(0x000000, 0.35)), inset(icon(Icon::Lock), 0.25, 0.1, 0.5, 0.5)}));
    c.picture("ui/bgkang.png", 1060, 560, panel());
    const std::string gc = "ui/get_cw/get_cw.plist";
    c.frame(gc, "get_cwk.png", 520, 440, panel(hue::cream(), hue::purple()));
    c.frame(gc, "get_gx.png", 320, 70, banner(hue::orange(), "恭喜获得"));
    c.frame(gc, "get_cwg.png", 300, 300, glow(hue::yellow(), 12));
    c.frame(gc, "get_cw.png", 220, 60, plate(Rgb::hex(0xc8a060), 0.45, 3));
    c.frame(gc, "get_qdbtn1.png", 170, 62, button(hue::green(), "确定", false));
    c.frame(gc, "get_qdbtn2.png", 170, 62, button(hue::green(), "确定", true));

    // Shops and the not-enough prompt.
    const std::string sh = "ui/shop/shop.plist";
    c.atlas(sh, 947, 284);
    c.frame(sh, "kang.png", 230, 276, card(Rgb::hex(0xfff3d6)));
    c.frame(sh, "jbtitle.png", 200, 60, banner(hue::yellow(), "金币"));
    c.frame(sh, "rtitle.png", 200, 60, banner(hue::red(), "肉"));
    c.frame(sh, "zsTitle.png", 200, 60, banner(hue::purple(), "钻石"));
    // These names count from 0, unlike most numbered frames here. The same pile grows by 6 px a
    // step, from 90 by 80 to 108 by 98.
    for (int i = 0; i < 4; ++i)
        c.frame(sh, "sglodand" + std::to_string(i) + ".png", 90 + i * 6, 80 + i * 6,
                icon(Icon::GoldPile));
    c.frame(sh, "zhuanshi.png", 100, 90, icon(Icon::Diamond));
    c.frame(sh, "duihuan1.png", 150, 56, button(hue::green(), "", false));  // price written on it
    c.frame(sh, "duihuan2.png", 150, 56, button(hue::green(), "", true));
    const std::string ts = "ui/toast/toask.plist";
    c.atlas(ts, 496, 187);
    c.frame(ts, "toasttitle.png", 200, 56, banner(hue::orange(), "温馨提示"));
    c.frame(ts, "toasttishi.png", 280, 36,
            caption("是否前往商店购买?", Rgb::hex(0x6a3a1a), hue::white()));
    c.frame(ts, "jbbz.png", 220, 40, caption("金币不足!", hue::red(), hue::white()));
    c.frame(ts, "zsbz.png", 220, 40, caption("钻石不足!", hue::red(), hue::white()));
    c.frame(ts, "swbz.png", 220, 40, caption("肉不足!", hue::red(), hue::white()));
    c.picture("ui/toast.png", 760, 520, panel());

    // Daily reward and gift pack.
    const std::string dy = "ui/day/day.plist";
    c.atlas(dy, 486, 145);
    // A collected day: grey, with a tick; a day still to come: gold, with the
    // waiting gift mark the screen puts in its corner.
    c.frame(dy, "dayk1.png", 100, 120,
            layers({card(Rgb::hex(0xd0d0d8)), inset(icon(Icon::Check), 0.72, 0.72, 0.26, 0.22)}));
    c.frame(dy, "dayk2.png", 100, 120, card(Rgb::hex(0xffe0a0)));
    c.frame(dy, "daytitle.png", 180, 44, banner(hue::orange(), "每日奖励"));
    c.frame(dy, "days.png", 40, 40, icon(Icon::GiftBox));
    c.frame(dy, "lingqu1.png", 120, 46, button(hue::green(), "领取", false));
    c.frame(dy, "lingqu2.png", 120, 46, button(hue::green(), "领取", true));
    static const char* dayNames[] = {"第一天", "第二天", "第三天", "第四天",
                                     "第五天", "第六天", "第七天"};
    // Seven days for seven names; day1.png takes dayNames[0].
    for (int i = 1; i <= 7; ++i)
        c.frame(dy, "day" + std::to_string(i) + ".png", 76, 22,
                caption(dayNames[i - 1], Rgb::hex(0x6a3a1a), hue::white()));
    const std::string dl = "ui/dalibao/dlb.plist";
    c.atlas(dl, 526, 626);
    // The width of 520 is tied to the fixed tile positions in giftPackPanel: it leaves a margin of
    // 40 px on both sides.
    c.frame(dl, "dlbk.png", 520, 520, giftPackPanel());
    c.frame(dl, "kli.png", 220, 76, button(hue::orange(), "立即购买", false, 0.4));
    c.frame(dl, "kli1.png", 220, 76, button(hue::orange(), "立即购买", true, 0.4));

    // Tasks.
    const std::string tk = "ui/task/task.plist";
    c.atlas(tk, 863, 144);
    c.frame(tk, "taskk.png", 640, 96, plate(Rgb::hex(0xfff8e8), 0.15, 3));
    c.frame(tk, "tasktitle.png", 200, 48, banner(hue::green(), "每日任务"));
    // The tag above each task's title; an empty plate there read as a missing label.
    c.frame(tk, "taskm.png", 120, 26,
            layers({plate(Rgb::hex(0x7cb342), 0.4, 2),
                    caption("每日必做", hue::white(), Rgb::hex(0x33691e))}));
    c.frame(tk, "tjindu1.png", 200, 20, barTrack());
    c.frame(tk, "tjindu2.png", 200, 20, barFill(hue::green()));
    c.frame(tk, "taskbf.png", 20, 20, icon(Icon::Percent));
    c.frame(tk, "taskok.png", 90, 44, button(hue::orange(), "领取", false));
    // A single picture outside the task atlas, but the same 90 by 44 as taskok.png, so it can take
    // that button's place without moving anything.
    c.picture("ui/task/hui_ok.png", 90, 44, button(hue::grey(), "已领", true));
    c.picture("ui/taskbg.png", 760, 520, panel());

    // The plate of the buttons that carry a typed label (tabs, the settings' extra
    // buttons, the key and assist pages); stretched by its nine parts to each size.
    c.picture("ui/textbutton.png", 64, 48, button(Rgb::hex(0xfbe7bd), "", false));
    // Same size as textbutton.png, so one division into nine parts fits both.
    c.picture("ui/textbutton1.png", 64, 48, button(Rgb::hex(0xf0b860), "", true));

    // Ranking.
    const std::string rk = "ui/rank/rank.plist";
    c.atlas(rk, 740, 357);
    c.frame(rk, "ranktitle.png", 220, 56, banner(hue::purple(), "排行榜"));
    c.frame(rk, "rank_k.png", 700, 86, plate(Rgb::hex(0xfff8e8), 0.15, 3));
    c.frame(rk, "no1.png", 60, 60, icon(Icon::Medal1));
    c.frame(rk, "no2.png", 60, 60, icon(Icon::Medal2));
    c.frame(rk, "no3.png", 60, 60, icon(Icon::Medal3));
    c.frame(rk, "defen.png", 70, 34, caption("得分", Rgb::hex(0x6a3a1a), hue::white()));
    // The first half of a sentence that jlwz2.png ends. The rank number belongs between the two,
    // so their wording has to be changed together.
    c.frame(rk, "jlwz1.png", 200, 40, caption("昨日排名第", hue::white()));
    c.frame(rk, "jlwz2.png", 200, 40, caption("名 奖励如下", hue::white()));
    c.frame(rk, "szzg.png", 130, 100, banner(hue::red(), "奖励"));

    // Settings and avatars.
    const std::string st = "ui/settings/settings.plist";
    c.atlas(st, 501, 738);
    c.frame(st, "settingtitle.png", 200, 56, banner(hue::blue(), "设置"));
    // The two switch plates carry no word and differ only in colour: settingsno.png is the green
    // one and settingsoff.png the grey one.
    c.frame(st, "settingsno.png", 120, 46, plate(Rgb::hex(0x6ad04a), 0.5, 3));
    c.frame(st, "settingsoff.png", 120, 46, plate(Rgb::hex(0x8a8a9a), 0.5, 3));
    c.frame(st, "sound.png", 46, 46, icon(Icon::Sound));
    c.frame(st, "randombtn1.png", 150, 56, button(hue::blue(), "随机", false));
    c.frame(st, "randombtn2.png", 150, 56, button(hue::blue(), "随机", true));
    c.frame(st, "gxbtn1.png", 150, 56, button(hue::green(), "确定", false));
    c.frame(st, "gxbtn2.png", 150, 56, button(hue::green(), "确定", true));
    c.frame(st, "nickinput.png", 60, 52, plate(Rgb::hex(0xffffff), 0.3, 2));
    c.frame(st, "fdkii.png", 490, 260, panel(hue::cream(), hue::brown()));
    c.frame(st, "txk.png", 470, 40, banner(hue::orange(), "选择头像"));
    c.frame(st, "txbtn2.png", 74, 74, plate(hue::yellow(), 0.2, 3));
    c.picture("ui/settings/settingsbg.png", 600, 480, panel());
}

}  // namespace assetgen
