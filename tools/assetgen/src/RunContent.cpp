// Run content: backgrounds, the HUD atlas, props, the pause, revive and
// results atlases, and the tutorial's pictures.
#include <cmath>

#include "tools/assetgen/src/Backgrounds.h"
#include "tools/assetgen/src/Catalogue.h"
#include "tools/assetgen/src/Painters.h"

namespace assetgen {

namespace {

// Builds one tutorial hint: an icon on the left and two lines of text to its right, with no
// background of its own. All horizontal offsets scale from a design height of 286, so at 526 x 286
// the scale is exactly 1.
DrawFn hintPicture(std::string line1, std::string line2, Icon ic) {
    // The strings and the icon are captured by value because the returned function runs later,
    // when the arguments of this call no longer exist.
    return [line1, line2, ic](cairo_t* cr, int w, int h) {
        double s = h / 286.0;
        cairo_save(cr);
        // icon() fills a box that starts at the origin, so the origin is moved first. Half of the
        // 140 unit icon is 70, which centres it vertically. The save and restore around it keep
        // the shift away from the text, whose coordinates are relative to the whole picture.
        cairo_translate(cr, 20 * s, h / 2.0 - 70 * s);
        icon(ic)(cr, static_cast<int>(140 * s), static_cast<int>(140 * s));
        cairo_restore(cr);
        // The text column starts after the icon, which ends at 160. At 526 wide the centre is (526
        // + 160) / 2 = 343 and the width 526 - 190 = 336, so the column runs from 175 to 511 with
        // a gap of 15 on either side.
        double tx = (w + 160 * s) / 2.0, tw = w - 190 * s;
        drawText(cr, line1, tx, h * 0.4, 40 * s, Rgb::hex(0x6a3a1a), hue::white(), 3, tw);
        drawText(cr, line2, tx, h * 0.62, 30 * s, Rgb::hex(0xd8501a), hue::white(), 2.5, tw);
    };
}

// Draws a hollow circle by stroking the same path twice: a wider stroke in the outline colour,
// then the coloured band over it. The thickness is in picture units and does not scale with the
// box.
DrawFn ring(Rgb colour, double thickness) {
    return [colour, thickness](cairo_t* cr, int w, int h) {
        // The radius is that of the middle of the stroke, so half the thickness is taken off to
        // keep the band inside the box. For a 92 box and thickness 9 it is 46 - 4.5 - 2 = 39.5,
        // and the band covers 35 to 44.
        double r = std::min(w, h) / 2.0 - thickness / 2 - 2;
        cairo_new_path(cr);
        cairo_arc(cr, w / 2.0, h / 2.0, r, 0, 2 * M_PI);
        setColour(cr, outlineColour());
        cairo_set_line_width(cr, thickness + 5);
        // The path has to survive this stroke, as the coloured stroke below reuses it. The extra 5
        // of width leaves 2.5 of outline showing on each edge of the band.
        cairo_stroke_preserve(cr);
        setColour(cr, colour);
        cairo_set_line_width(cr, thickness);
        cairo_stroke(cr);
    };
}

// Draws the digit twice: first with its outline, then a lighter copy at 35% opacity, moved 3 units
// up and left with an outline width of 0, as a highlight. The order matters, since the highlight
// must lie on top.
DrawFn numeral(std::string digit, Rgb colour) {
    return [digit, colour](cairo_t* cr, int w, int h) {
        drawText(cr, digit, w / 2.0, h / 2.0, h * 0.95, colour, outlineColour(), 5, w);
        drawText(cr, digit, w / 2.0 - 3, h / 2.0 - 3, h * 0.95, colour.lighter(0.4).withAlpha(0.35),
                 outlineColour(), 0, w);
    };
}

// Paints seven jagged blobs, each with five droplets around it and three pale specks inside. Later
// blobs cover earlier ones.
DrawFn tomatoSplat() {
    return [](cairo_t* cr, int w, int h) {
        // The generator is created inside the draw function with a fixed seed, so each draw
        // restarts the same sequence. Adding, removing or reordering a uniform() call changes
        // everything drawn after it.
        Rng rng(42);
        for (int i = 0; i < 7; ++i) {
            // The margins need a box wider than 300 and taller than 240. At 1280 x 720 the centres
            // fall in 150 to 1130 and 120 to 600, and a large blob can still run over the edge.
            double cx = rng.uniform(150, w - 150), cy = rng.uniform(120, h - 120);
            double r = rng.uniform(90, 190);
            cairo_new_path(cr);
            // Walks the circle in 24 steps of 15 degrees. The last step returns to the starting
            // angle with a jitter of its own, and closing the path joins the two points.
            for (int k = 0; k <= 24; ++k) {
                double a = k * 2 * M_PI / 24;
                // Odd points are pulled in to 0.7 of the radius to give the spiky edge. With r =
                // 100, even points land between 85 and 115 and odd ones between 59.5 and 80.5.
                double rr = r * (k % 2 ? 0.7 : 1.0) * rng.uniform(0.85, 1.15);
                if (k == 0)
                    cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
                else
                    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
            }
            cairo_close_path(cr);
            fillRound(cr, Rgb::hex(0xff5a3a, 0.92), Rgb::hex(0xc8201a, 0.92), cx, cy, r, 0);
            for (int d = 0; d < 5; ++d) {
                // Droplets start at 1.1 r while spikes end at 1.15 r at most, so nearly all of
                // them lie clear of the blob.
                double a = rng.uniform(0, 2 * M_PI), dd = r * rng.uniform(1.1, 1.5);
                ellipsePath(cr, cx + dd * std::cos(a), cy + dd * std::sin(a), r * 0.1, r * 0.1);
                setColour(cr, Rgb::hex(0xe0301a, 0.9));
                cairo_fill(cr);
            }
            // The specks keep a fixed size of 6 by 9 whatever the blob's radius; only their spread
            // follows r.
            for (int s = 0; s < 3; ++s) {
                ellipsePath(cr, cx + rng.uniform(-r / 2, r / 2), cy + rng.uniform(-r / 2, r / 2), 6,
                            9);
                setColour(cr, Rgb::hex(0xfff0a0, 0.9));
                cairo_fill(cr);
            }
        }
    };
}

// Darkens the edges of whatever is already painted, so it belongs on top in layers(). At 1280 x
// 720 the centre is clear up to radius 216 and full strength would come at 832; a corner, about
// 734 away, gets roughly 0.38 black.
DrawFn vignette() {
    return [](cairo_t* cr, int w, int h) {
        cairo_pattern_t* p =
            cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.3, w / 2.0, h / 2.0, w * 0.65);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.45);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // The context holds its own reference to the source pattern, so this releases only the one
        // taken at creation.
        cairo_pattern_destroy(p);
    };
}

// Paints an opaque evening scene from back to front: sky, stars, then hills that hide the lower
// sky.
DrawFn resultsBackdrop() {
    return [](cairo_t* cr, int w, int h) {
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.22, 0.2, 0.45);
        cairo_pattern_add_color_stop_rgb(sky, 0.6, 0.85, 0.5, 0.45);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.98, 0.78, 0.5);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        for (int i = 0; i < 18; ++i) {
            // Multiplying by fixed steps and wrapping scatters the stars without a random
            // generator, and h / 3 keeps their centres in the top third. At 1280 x 720 star 8 sits
            // at 1424 % 1280 = 144, 796 % 240 = 76. The box must be at least 3 high, or the
            // modulus is zero.
            starPath(cr, (i * 173 + 40) % w, (i * 97 + 20) % (h / 3), 6, 2.5, 5);
            setColour(cr, Rgb::hex(0xfff4c0, 0.8));
            cairo_fill(cr);
        }
        // Two bands of rounded hills, the nearer darker.
        const Rgb hills[2] = {Rgb::hex(0x5a8a4a), Rgb::hex(0x3a6a3a)};
        for (int band = 0; band < 2; ++band) {
            const double base = h * (0.78 + 0.1 * band);
            cairo_move_to(cr, 0, h);
            cairo_line_to(cr, 0, base);
            // Each pass adds one hump 160 wide. Including x == w lets the last hump end beyond the
            // right edge, so no gap shows there for widths that are not multiples of 160.
            for (int x = 0; x <= w; x += 160) {
                // The control points stand 60, 90 or 120 above the base in turn, and a curve with
                // both at one height peaks at three quarters of it: 45, 67.5 or 90. Adding band
                // shifts the cycle by one hump, so the two ridges do not line up.
                const double top = base - 60 - 30 * ((x / 160 + band) % 3);
                cairo_curve_to(cr, x + 40, top, x + 120, top, x + 160, base);
            }
            cairo_line_to(cr, w, h);
            cairo_close_path(cr);
            setColour(cr, hills[band]);
            cairo_fill(cr);
        }
    };
}

}  // namespace

/** The item pictures shared by the props atlas (also the ready screen's goods). */
void describeProps(Content& c) {
    const std::string a = "gamelayer/daoju.plist";
    c.atlas(a, 300, 512);
    c.frame(a, "yinxing.png", 54, 54, icon(Icon::StarSilver));
    c.frame(a, "jinxing.png", 54, 54, icon(Icon::StarGold));
    c.frame(a, "yinbi.png", 52, 52, icon(Icon::CoinSilver));
    c.frame(a, "jinbi.png", 52, 52, icon(Icon::CoinGold));
    c.frame(a, "citie.png", 70, 70, icon(Icon::Magnet));
    c.frame(a, "dun.png", 70, 70, icon(Icon::Shield));
    c.frame(a, "bocai.png", 70, 70, icon(Icon::Spinach));
    c.frame(a, "jisu.png", 70, 70, icon(Icon::Grow));
    c.frame(a, "xiangjiao.png", 64, 64, icon(Icon::Banana));
    c.frame(a, "xiangjiao1.png", 64, 64, icon(Icon::BananaPeel));
    c.frame(a, "canger.png", 64, 64, icon(Icon::Burr));
    c.frame(a, "canger1.png", 64, 64, icon(Icon::BurrFlying));
    c.frame(a, "shuitong.png", 70, 70, icon(Icon::Bucket));
    // Goods of the ready screen and daily rewards (ShopInfo images).
    c.frame(a, "tu_43.png", 72, 72, icon(Icon::Ticket));
    c.frame(a, "dun2.png", 72, 72, icon(Icon::Shield));
    c.frame(a, "xiangjiao2.png", 72, 72, icon(Icon::Banana));
    c.frame(a, "canger2.png", 72, 72, icon(Icon::Burr));
    c.frame(a, "bocai1.png", 72, 72, icon(Icon::Spinach));
    c.frame(a, "img1_btn.png", 72, 72, layers({icon(Icon::Rocket)}));
    c.frame(a, "img2_btn.png", 72, 72, icon(Icon::Skull));
    c.frame(a, "tu_35.png", 72, 72, icon(Icon::GiftBox));
}

void describeRun(Content& c) {
    // Backgrounds and props are described from here, so a caller of describeRun() gets them
    // without calling describeProps() itself.
    describeBackgrounds(c);
    describeProps(c);

    // HUD atlas.
    const std::string g = "gamelayer/gamelayer.plist";
    c.atlas(g, 510, 364);
    // Each button state is a separate frame of the same size, so swapping normal for pressed does
    // not change the picture's bounds.
    c.frame(g, "img_btn5.png", 124, 124, roundButton(hue::orange(), Icon::Up, false, "跳"));
    c.frame(g, "img_btn6.png", 124, 124, roundButton(hue::orange(), Icon::Up, true, "跳"));
    c.frame(g, "img_btnUP.png", 124, 124, roundButton(hue::blue(), Icon::Rocket, false, "飞"));
    c.frame(g, "img_btnUP1.png", 124, 124, roundButton(hue::blue(), Icon::Rocket, true, "飞"));
    // Unlike the other pairs, these two differ in colour as well as in the pressed flag: the grey
    // one is drawn pressed, the purple one raised.
    c.frame(g, "img_btn2.png", 92, 92, roundButton(hue::grey(), Icon::Lightning, true, "技能"));
    c.frame(g, "img_btn2.4.png", 92, 92,
            roundButton(hue::purple(), Icon::Lightning, false, "技能"));
    // Both rings share size and thickness, hence the same radius of 39.5, so one lies exactly over
    // the other, and they match the 92 box of the skill buttons.
    c.frame(g, "img_btn3.png", 92, 92, ring(Rgb::hex(0xfff3d6, 0.9), 9));
    c.frame(g, "img_btn4.png", 92, 92, ring(hue::yellow(), 9));
    c.frame(g, "img_btn1.png", 70, 70, roundButton(hue::green(), Icon::Pause, false));
    c.frame(g, "img_btn1.1.png", 70, 70, roundButton(hue::orange(), Icon::Pause, true));
    c.frame(g, "img_font4.png", 230, 60, plate(Rgb::hex(0x3a2a5a, 0.85), 0.45, 3));
    c.frame(g, "img_font2.png", 44, 44, icon(Icon::StarGold));
    c.frame(g, "pause1.png", 76, 96, numeral("1", hue::yellow()));
    c.frame(g, "pause2.png", 76, 96, numeral("2", hue::yellow()));
    c.frame(g, "pause3.png", 76, 96, numeral("3", hue::yellow()));

    // Loose HUD pictures (loaded by path).
    c.picture("gamelayer/img_progtl4.png", 500, 30, barTrack());
    c.picture("gamelayer/img_progtl3.png", 500, 30, barFill(hue::yellow()));
    c.picture("gamelayer/img_progtl7.png", 620, 26, barTrack());
    c.picture("gamelayer/img_progtl6.png", 620, 26, barFill(hue::green()));
    c.picture("gamelayer/img_progtl5.png", 44, 44, badge(hue::orange(), "我"));
    c.picture("gamelayer/img_progtl2.png", 260, 26, barTrack());
    c.picture("gamelayer/img_progtl1.png", 260, 26, barFill(hue::blue()));
    // These loose files reuse two names from the HUD atlas with the colours the other way round:
    // here img_btn3 is the yellow ring, in the atlas it is img_btn4.
    c.picture("gamelayer/img_btn4.png", 112, 112, ring(Rgb::hex(0x5a4a6a, 0.8), 10));
    c.picture("gamelayer/img_btn3.png", 112, 112, ring(hue::yellow(), 10));
    c.picture("gamelayer/fanqiejiang.png", 1280, 720, tomatoSplat());
    // Drawn empty on purpose through nothing(); the picture contributes only its 85 x 85 size.
    c.picture("gamelayer/collider.png", 85, 85, nothing());
    c.picture("gamelayer/img_btnBG.png", 1280, 720, solid(Rgb::hex(0x000000, 0.55)));

    // Pause panel.
    const std::string p = "gamelayer/pause/pause.plist";
    c.atlas(p, 398, 863);
    c.frame(p, "pausek.png", 380, 310, panel(hue::cream(), hue::brown(), "暂停"));
    c.frame(p, "continuebtn1.png", 250, 84, button(hue::green(), "继续", false));
    c.frame(p, "continuebtn2.png", 250, 84, button(hue::green(), "继续", true));
    c.frame(p, "startGamebtn1.png", 250, 84, button(hue::orange(), "返回", false));
    c.frame(p, "startGamebtn2.png", 250, 84, button(hue::orange(), "返回", true));

    // Revive offer.
    const std::string o = "ui/fuhuo/gameover.plist";
    c.atlas(o, 473, 631);
    c.frame(o, "img_btn11.png", 460, 300, revivePanelPicture());
    c.frame(o, "img_progtl-baoshi1.png", 64, 64, icon(Icon::Diamond));
    c.frame(o, "xxx.png", 36, 36, icon(Icon::Times));
    // Plain: the revive offer writes "放弃" on it, the lost stage "重玩"; the
    // stage results atlas holds the same picture under the same name.
    c.frame(o, "img_btn7.png", 200, 80, button(hue::red().darker(0.1), "", false));
    c.frame(o, "img_btn8.png", 200, 80, button(hue::red().darker(0.1), "", true));
    c.frame(o, "img_btn9.png", 200, 80, button(hue::green(), "复活", false));
    c.frame(o, "img_btn10.png", 200, 80, button(hue::green(), "复活", true));

    // Stage results.
    const std::string k = "ui/jiesuan/gk/jiesuangk.plist";
    c.atlas(k, 1033, 487);
    // The unlit star, in the same 110 box as the gold one below so that either can stand in the
    // other's place.
    c.frame(k, "img_xina.png", 110, 110, [](cairo_t* cr, int w, int h) {
        starPath(cr, w / 2.0, h / 2.0 + 3, w * 0.46, w * 0.22, 5);
        fillShape(cr, Rgb::hex(0x6a5a7a), Rgb::hex(0x4a3a5a), 0, h, 4);
    });
    c.frame(k, "img_xin.png", 110, 110, icon(Icon::StarGold));
    c.frame(k, "kangiu.png", 540, 250, panel(hue::cream(), hue::brown()));
    c.frame(k, "glod.png", 48, 48, icon(Icon::CoinGold));
    c.frame(k, "jsgkback1.png", 200, 80, button(hue::orange(), "返回", false));
    c.frame(k, "jsgkback2.png", 200, 80, button(hue::orange(), "返回", true));
    c.frame(k, "jsgnext1.png", 200, 80, button(hue::green(), "下一关", false));
    c.frame(k, "jsgnext2.png", 200, 80, button(hue::green(), "下一关", true));
    // Repeats the blank red pair of the revive atlas; change size or colour in both places to keep
    // the shared names looking alike.
    c.frame(k, "img_btn7.png", 200, 80, button(hue::red().darker(0.1), "", false));
    c.frame(k, "img_btn8.png", 200, 80, button(hue::red().darker(0.1), "", true));
    c.frame(k, "xuanzhuan.png", 250, 250, glow(hue::yellow(), 14));
    c.frame(k, "yes.png", 240, 90, banner(hue::green(), "过关!"));
    c.frame(k, "lose.png", 240, 90, banner(hue::grey(), "失败"));

    // Endless results.
    const std::string e = "ui/jiesuan/wuxian/jiesuanwuxian.plist";
    c.atlas(e, 1081, 822);
    c.frame(e, "biaoz-1.png", 480, 110, banner(hue::orange(), "本次成绩"));
    c.frame(e, "kang-rgb1.png", 500, 420, panel(hue::cream(), hue::brown()));
    c.frame(e, "yuan.png", 400, 400, glow(Rgb::hex(0xfff0a0), 16));
    c.frame(e, "dv.png", 360, 360, glow(Rgb::hex(0xffc0e0), 10));
    c.frame(e, "back.png", 200, 80, button(hue::green(), "返回", false));
    c.frame(e, "back2.png", 200, 80, button(hue::green(), "返回", true));

    const std::string t = "ui/jiesuan/jiesuanwenzi.plist";
    c.atlas(t, 536, 109);
    // Pairs of frame name and caption. Two captions appear twice because each frame name needs its
    // own entry. Six frames of 170 x 48 fit the 536 x 109 sheet as three across (510) and two down
    // (96).
    const char* captions[][2] = {{"img2_font2.png", "最高分"}, {"img2_font3.png", "距离"},
                                 {"img2_font4.png", "得分"},   {"img2_font5.png", "金币"},
                                 {"img2_font6.png", "金币"},   {"img2_font7.png", "得分"}};
    for (const auto& cap : captions) c.frame(t, cap[0], 170, 48, caption(cap[1], hue::yellow()));
    c.frame("lizi/ballfire.plist", "2.png", 64, 64, icon(Icon::Fireball));

    // Tutorial.
    const std::string x = "xs/xst.plist";
    c.frame(x, "qb.png", 600, 330, [](cairo_t* cr, int w, int h) {
        // The body stops at h - 26, leaving room for the tail below. At 600 x 330 the tail starts
        // at y = 303, one unit inside the body's bottom edge at 304, and its tip is at (300, 326).
        roundRectPath(cr, 4, 4, w - 8, h - 30, 40);
        cairo_move_to(cr, w * 0.45, h - 27);
        cairo_line_to(cr, w * 0.5, h - 4);
        cairo_line_to(cr, w * 0.56, h - 27);
        fillShape(cr, Rgb::hex(0xffffff), Rgb::hex(0xeef4ff), 0, h, 4);
    });
    const std::string hx = "xs/hx/xshx.plist";
    // All hints share 526 x 286, the size at which hintPicture() draws at scale 1, including the
    // loose one further down.
    c.frame(hx, "hx01.png", 526, 286, hintPicture("欢迎来到新手教学!", "点击屏幕继续", Icon::Flag));
    c.frame(hx, "hx02.png", 526, 286, hintPicture("点击跳跃按钮", "跳过前面的障碍", Icon::Up));
    c.frame(hx, "hx03.png", 526, 286, hintPicture("在空中再点一次", "就能二段跳", Icon::Up));
    c.frame(hx, "hx04.png", 526, 286, hintPicture("点击道具按钮", "把道具扔向追兵", Icon::Banana));
    c.frame(hx, "hx05.png", 526, 286, hintPicture("按住飞行按钮", "飞行会消耗体力", Icon::Rocket));
    c.frame(hx, "hx06.png", 526, 286,
            hintPicture("恭喜你完成教学!", "开始真正的冒险吧", Icon::Trophy));
    c.picture("xs/hx/hx08.png", 526, 286,
              hintPicture("技能槽满了!", "点击技能按钮释放技能", Icon::Lightning));
    c.picture("xs/tg1.png", 150, 64, button(hue::grey(), "跳过", false));
    // The settings pop-up's offer to play the tutorial again.
    c.picture("xs/jx1.png", 180, 64, button(hue::green(), "新手教学", false));
    c.picture("xs/jx2.png", 180, 64, button(hue::green(), "新手教学", true));
    c.picture("ui/bg_andi.png", 1280, 720, solid(Rgb::hex(0x000000, 0.6)));
    // The stage results are a scene of their own, nothing of the run shows
    // through: this is their whole backdrop, an evening sky over the hills.
    c.picture("ui/touming.png", 1280, 720, layers({resultsBackdrop(), vignette()}));
}

}  // namespace assetgen
