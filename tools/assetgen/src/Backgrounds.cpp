/*
 * Paints the scenery of three themes and a bonus stretch with Cairo, from helpers for clouds,
 * ridges and plants up to whole scenes. describeBackgrounds registers the pictures: the skies of
 * the three themes directly, the other scenes through layer, which squeezes a 1280-wide scene into
 * the picture's width. drawLandscape calls the scenes themselves and stacks them at full width,
 * while drawThemePreview looks up the registered pictures and stretches them back. Scenes keep no
 * state between calls. The layer heights stand both in describeBackgrounds and in drawLandscape,
 * so they have to change together.
 */
#include "tools/assetgen/src/Backgrounds.h"

#include <cmath>
#include <functional>

#include "tools/assetgen/src/Canvas.h"

namespace assetgen {

namespace {

constexpr double kScreenW = 1280;  // on-screen width of one layer picture

using Scene = std::function<void(cairo_t*, double w, double h)>;

// Draws a layer at on-screen width, squeezed to the picture width, three times (shifted by
// one width) so shapes crossing an edge continue on the other side.
DrawFn layer(Scene scene) {
    // Only the width is scaled: a circle comes out narrow in the file and looks round again once
    // the picture is stretched sideways.
    return [scene](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        cairo_scale(cr, w / kScreenW, 1.0);
        // Set after the scaling, the clip is in scene units, so 1280 lands on the picture's right
        // edge.
        cairo_rectangle(cr, 0, 0, kScreenW, h);
        cairo_clip(cr);
        for (int k = -1; k <= 1; ++k) {
            // Each copy has its own save, so a shift, colour or line cap set by one does not reach
            // the next.
            cairo_save(cr);
            cairo_translate(cr, k * kScreenW, 0);
            scene(cr, kScreenW, h);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    };
}

void skyGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this only gives up ours.
    cairo_pattern_destroy(p);
}

// Five circles and a flat bar form one path; x, y is the centre of the main puff and s its radius.
// cairo_new_sub_path keeps the arcs from being joined by straight lines.
void cloud(cairo_t* cr, double x, double y, double s, Rgb c, double outline) {
    cairo_new_path(cr);
    const double puffs[][3] = {
        {0, 0, 1}, {0.9, -0.25, 0.8}, {-0.9, 0.1, 0.7}, {1.7, 0.15, 0.6}, {-1.6, 0.3, 0.5}};
    for (const auto& p : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s, 0, 2 * M_PI);
    }
    cairo_rectangle(cr, x - 1.9 * s, y + 0.2 * s, 3.8 * s, 0.6 * s);
    // Winding fill counts the places where puffs overlap as inside; even-odd would punch holes
    // there.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    if (outline > 0) {
        setColour(cr, c.darker(0.25));
        // Twice the wanted width, because the fill painted next covers the inner half of the line
        // and the circles' lines inside the cloud. A translucent fill would let them show, so the
        // pale clouds of sky1 pass 0.
        cairo_set_line_width(cr, outline * 2);
        cairo_stroke_preserve(cr);
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - s, 0, y + s);
    Rgb t = c.lighter(0.5);
    cairo_pattern_add_color_stop_rgba(g, 0, t.r, t.g, t.b, c.a);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A periodic ridge: y(x) = base - sum of sines whose periods divide the width, so the outline
// meets itself at the edges.
void ridgePath(cairo_t* cr, double w, double h, double base, double amp, int seed, bool sharp,
               bool closed = true) {
    // The three weights add up to 1, so a plain ridge stays within amp of base: base 147 and amp
    // 70 keep it between 77 and 217. With sharp it rises by up to another 0.35 of amp, and the abs
    // puts creases in the line. A new term needs a whole multiplier of t, or the two ends no
    // longer meet.
    cairo_new_path(cr);
    // An open ridge needs no move_to: on an empty path the first cairo_line_to starts the line.
    if (closed) cairo_move_to(cr, 0, h);
    // 1280 is 160 steps of 8, so the last point falls on the edge; a width that is no multiple of
    // 8 would end short of it.
    for (int x = 0; x <= w; x += 8) {
        double t = x / w * 2 * M_PI;
        double y =
            base - amp * (0.55 * std::sin(t * 2 + seed) + 0.3 * std::sin(t * 5 + seed * 1.7) +
                          0.15 * std::sin(t * 9 + seed * 0.3));
        if (sharp) y -= amp * 0.35 * std::abs(std::sin(t * 7 + seed));
        cairo_line_to(cr, x, y);
    }
    if (!closed) return;
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
}

// Outlines only the ridge, not the picture's edges (which would show as seams).
void strokeRidge(cairo_t* cr, double w, double h, double base, double amp, int seed, bool sharp,
                 Rgb colour, double width) {
    ridgePath(cr, w, h, base, amp, seed, sharp, false);
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void hills(cairo_t* cr, double w, double h, double base, double amp, int seed, Rgb top, Rgb bottom,
           double outline, bool sharp = false) {
    ridgePath(cr, w, h, base, amp, seed, sharp);
    fillShape(cr, top, bottom, base - amp, h, 0);
    // The line fits the filled hill only when base, amp, seed and sharp are the same in both
    // calls.
    if (outline > 0) strokeRidge(cr, w, h, base, amp, seed, sharp, top.darker(0.45), outline);
}

// The foot stands at y = ground and s sets the size: the crown's top is 1.25 + 0.55 = 1.8 s above
// it, where its gradient starts too. The trunk is drawn first so the crown hides its upper end.
void tree(cairo_t* cr, double x, double ground, double s, Rgb leaf) {
    cairo_rectangle(cr, x - s * 0.12, ground - s * 0.9, s * 0.24, s * 0.9);
    fillShape(cr, Rgb::hex(0x9a6234), Rgb::hex(0x6a4020), ground - s, ground, 2.5);
    cairo_new_path(cr);
    cairo_arc(cr, x, ground - s * 1.25, s * 0.55, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x - s * 0.4, ground - s * 0.95, s * 0.4, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + s * 0.42, ground - s * 0.98, s * 0.42, 0, 2 * M_PI);
    setColour(cr, outlineColour());
    cairo_set_line_width(cr, 5);
    // The stroke goes round all three circles and the fill then hides the lines inside, which
    // leaves one outline round the whole crown.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, ground - s * 1.8, 0, ground - s * 0.6);
    Rgb t = leaf.lighter(0.3);
    cairo_pattern_add_color_stop_rgb(g, 0, t.r, t.g, t.b);
    cairo_pattern_add_color_stop_rgb(g, 1, leaf.r, leaf.g, leaf.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ellipsePath(cr, x - s * 0.18, ground - s * 1.45, s * 0.18, s * 0.1);
    setColour(cr, Rgb::hex(0xffffff, 0.3));
    cairo_fill(cr);
}

void pine(cairo_t* cr, double x, double ground, double s, Rgb leaf, bool snow) {
    cairo_rectangle(cr, x - s * 0.08, ground - s * 0.4, s * 0.16, s * 0.4);
    fillShape(cr, Rgb::hex(0x7a4a2a), Rgb::hex(0x4a2a1a), ground - s, ground, 2);
    for (int i = 0; i < 3; ++i) {
        // Three tiers from the bottom up, each painted over the one below. They are 0.6 s high but
        // only 0.42 s apart, so they overlap by 0.18 s; half-widths shrink from 0.55 s to 0.29 s,
        // and the tip is 1.74 s above the ground.
        double by = ground - s * 0.3 - i * s * 0.42, bw = s * (0.55 - i * 0.13);
        cairo_new_path(cr);
        cairo_move_to(cr, x, by - s * 0.6);
        cairo_line_to(cr, x + bw, by);
        cairo_line_to(cr, x - bw, by);
        cairo_close_path(cr);
        fillShape(cr, leaf.lighter(0.2), leaf.darker(0.2), by - s * 0.6, by, 3, leaf.darker(0.6));
        if (snow) {
            cairo_new_path(cr);
            cairo_move_to(cr, x, by - s * 0.6);
            // The cap's outer corners lie on the tier's slopes: 0.27 s below a tip that is 0.6 s
            // high, the half-width is 0.27 / 0.6 = 0.45 of bw. Changing one of these numbers alone
            // moves the snow off the edge.
            cairo_line_to(cr, x + bw * 0.45, by - s * 0.33);
            cairo_line_to(cr, x + bw * 0.15, by - s * 0.36);
            cairo_line_to(cr, x - bw * 0.1, by - s * 0.3);
            cairo_line_to(cr, x - bw * 0.45, by - s * 0.33);
            cairo_close_path(cr);
            setColour(cr, Rgb::hex(0xffffff, 0.95));
            cairo_fill(cr);
        }
    }
}

void cactus(cairo_t* cr, double x, double ground, double s) {
    Rgb c = Rgb::hex(0x5aa84a);
    roundRectPath(cr, x - s * 0.14, ground - s, s * 0.28, s, s * 0.14);
    fillShape(cr, c.lighter(0.25), c.darker(0.2), ground - s, ground, 3);
    for (int side = -1; side <= 1; side += 2) {
        // side is -1 for the left arm and 1 for the right. Both start at the trunk's edge, 0.14 s
        // from the middle, the right one higher up.
        double ax = x + side * s * 0.14, ay = ground - s * (side < 0 ? 0.55 : 0.68);
        cairo_new_path(cr);
        cairo_move_to(cr, ax, ay);
        cairo_line_to(cr, ax + side * s * 0.25, ay);
        cairo_line_to(cr, ax + side * s * 0.25, ay - s * 0.3);
        setColour(cr, outlineColour());
        // The arm is the same bent line stroked twice, dark and then green 6 units narrower, which
        // leaves a rim of 3 units. The first stroke must preserve the path for the second.
        cairo_set_line_width(cr, s * 0.2 + 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColour(cr, c);
        cairo_set_line_width(cr, s * 0.2);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, x - s * 0.04, ground - s * 0.9);
    cairo_line_to(cr, x - s * 0.04, ground - s * 0.1);
    setColour(cr, Rgb::hex(0xffffff, 0.3));
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
}

void bush(cairo_t* cr, double x, double ground, double s, Rgb c, Rng& rng) {
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_new_sub_path(cr);
        // The centres lie at -0.75, -0.25, 0.25 and 0.75 s from x and alternate between 0.35 and
        // 0.5 s in height, for a bumpy top.
        cairo_arc(cr, x + (i - 1.5) * s * 0.5, ground - s * (0.35 + 0.15 * (i % 2)), s * 0.42, 0,
                  2 * M_PI);
    }
    setColour(cr, outlineColour());
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // rng belongs to the caller and moves on with each bush, so neighbours get different
        // flowers.
        double fx = x + rng.uniform(-s, s), fy = ground - rng.uniform(s * 0.2, s * 0.7);
        starPath(cr, fx, fy, s * 0.1, s * 0.05, 5);
        setColour(cr, i % 2 ? Rgb::hex(0xfff07a) : Rgb::hex(0xff8ab8));
        cairo_fill(cr);
    }
}

// ---- Theme 1: meadow ----
void sky1(cairo_t* cr, int w, int h) {
    // The theme skies are not wrapped in layer; sun and clouds have fixed places meant for a 1280
    // x 720 picture.
    skyGradient(cr, w, h, Rgb::hex(0x6cc0f0), Rgb::hex(0xdaf2ff));
    cairo_pattern_t* p = cairo_pattern_create_radial(1020, 150, 20, 1020, 150, 220);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.85, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 0.85, 0);
    cairo_set_source(cr, p);
    // Painting the whole surface is harmless to the rest of the sky: beyond radius 220 the
    // gradient goes on with its last stop, which has alpha 0.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    ellipsePath(cr, 1020, 150, 70, 70);
    fillRound(cr, Rgb::hex(0xfffbe0), Rgb::hex(0xffe070), 1020, 150, 70, 0);
    cloud(cr, 260, 190, 40, Rgb::hex(0xffffff, 0.8), 0);
    cloud(cr, 700, 120, 30, Rgb::hex(0xffffff, 0.7), 0);
}
void bg1Hills(cairo_t* cr, double w, double h) {
    hills(cr, w, h, h * 0.35, 70, 1, Rgb::hex(0x9ad8b0), Rgb::hex(0x70b890), 3);
    hills(cr, w, h, h * 0.6, 55, 4, Rgb::hex(0x8ed06a), Rgb::hex(0x5aa848), 3);
    // 213.3 is about 1280 / 6, so the gap from the last tree to the first one of the next copy
    // equals the others.
    for (int i = 0; i < 6; ++i)
        tree(cr, 100 + i * 213.3, h * 0.62 + 20 * std::sin(i * 2.0), 70, Rgb::hex(0x4aa83a));
}
void bg1Clouds(cairo_t* cr, double w, double h) {
    (void)w;
    const double c[][3] = {{140, 90, 46}, {520, 150, 36}, {860, 80, 52}, {1150, 170, 30}};
    for (const auto& k : c) cloud(cr, k[0], k[1], k[2], Rgb::hex(0xffffff), 2.5);
    (void)h;
}
void bg1Vines(cairo_t* cr, double w, double h) {
    Rng rng(11);
    for (int i = 0; i < 5; ++i) {
        double x = 60 + i * w / 5;
        // The remainder mixes the lengths without random numbers: i = 0 to 4 give 0, 7, 4, 1, 8,
        // so in a 240-high picture the vines are 108, 175, 146, 118 and 185 long.
        double len = h * (0.45 + 0.4 * ((i * 37) % 10) / 10.0);
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x + 30, len * 0.3, x - 30, len * 0.7, x + 10, len);
        setColour(cr, Rgb::hex(0x2f6a2a));
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        for (double t = 0.15; t < 1.0; t += 0.17) {
            // Leaves follow a sine of their own and not the stem's curve, so they sit near the
            // stem and not exactly on it.
            double ly = len * t, lx = x + 25 * std::sin(t * 6);
            cairo_save(cr);
            cairo_translate(cr, lx, ly);
            cairo_rotate(cr, (static_cast<int>(t * 10) % 2 ? 0.8 : -0.8));
            ellipsePath(cr, 16, 0, 18, 9);
            fillShape(cr, Rgb::hex(0x8ee05a), Rgb::hex(0x3a9a3a), -9, 9, 2.5);
            cairo_restore(cr);
        }
    }
    // A leafy fringe along the top edge so the layer reads as a canopy.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    // Each scallop hangs 0.75 * 45, about 34 units, since a curve does not reach its control
    // points. The last one starts at x = 1280 and is cut off by layer's clip.
    for (int x = 0; x <= w; x += 40) cairo_curve_to(cr, x + 10, 45, x + 30, 45, x + 40, 0);
    cairo_close_path(cr);
    fillShape(cr, Rgb::hex(0x5ab848), Rgb::hex(0x2f7a2a), 0, 45, 3);
    (void)rng;
}
void bg1Bushes(cairo_t* cr, double w, double h) {
    // The generator is local and its seed fixed, so the three copies drawn by layer get the same
    // flowers, and one cut by an edge goes on at the other side.
    Rng rng(5);
    for (int i = 0; i < 7; ++i)
        bush(cr, 80 + i * w / 7, h, 70 + (i % 3) * 15, Rgb::hex(0x4ab83a), rng);
    for (int x = 0; x < w; x += 24) {
        cairo_move_to(cr, x, h);
        // Blades alternate in height: 42 at x = 0, 30 at x = 24, 42 at x = 48. All triangles
        // gather in one path, and the fill closes them.
        cairo_line_to(cr, x + 8, h - 30 - (x % 48 ? 0 : 12));
        cairo_line_to(cr, x + 16, h);
    }
    setColour(cr, Rgb::hex(0x3a9a30));
    cairo_fill(cr);
}

// ---- Theme 2: desert ----
void sky2(cairo_t* cr, int w, int h) {
    skyGradient(cr, w, h, Rgb::hex(0xf08a4a), Rgb::hex(0xffe6ac));
    ellipsePath(cr, 640, 330, 120, 120);
    fillRound(cr, Rgb::hex(0xfff8d0), Rgb::hex(0xffb84a), 640, 330, 120, 0);
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 0, 140 + i * 60, w, 10);
        setColour(cr, Rgb::hex(0xffffff, 0.12));
        cairo_fill(cr);
    }
}
void bg2Mesas(cairo_t* cr, double w, double h) {
    // Left edge, width and height as a share of h. The feet spread 40 units to either side: the
    // last mesa ends at 980 + 220 + 40 = 1240, just where the next copy's first one begins (1280 -
    // 40).
    const double mesas[][3] = {{0, 260, 0.5}, {300, 200, 0.38}, {640, 300, 0.55}, {980, 220, 0.42}};
    for (const auto& m : mesas) {
        double x = m[0], mw = m[1], top = h * (1 - m[2]);
        cairo_new_path(cr);
        cairo_move_to(cr, x - 40, h);
        cairo_line_to(cr, x, top + 20);
        cairo_line_to(cr, x + 20, top);
        cairo_line_to(cr, x + mw - 20, top);
        cairo_line_to(cr, x + mw, top + 20);
        cairo_line_to(cr, x + mw + 40, h);
        cairo_close_path(cr);
        fillShape(cr, Rgb::hex(0xd8845a), Rgb::hex(0xa8584a), top, h, 3, Rgb::hex(0x5a2a1a));
        cairo_rectangle(cr, x + 10, top + 40, mw - 20, 8);
        setColour(cr, Rgb::hex(0x000000, 0.1));
        cairo_fill(cr);
    }
}
void bg2Dunes(cairo_t* cr, double w, double h) {
    hills(cr, w, h, h * 0.45, 60, 2, Rgb::hex(0xf2cf7a), Rgb::hex(0xd8a050), 3);
}
void bg2Near(cairo_t* cr, double w, double h) {
    // The ground comes first, so the cacti and stones stand in front of it.
    hills(cr, w, h, h * 0.85, 18, 7, Rgb::hex(0xe8b860), Rgb::hex(0xc88a40), 3);
    cactus(cr, 180, h * 0.85, 150);
    cactus(cr, 760, h * 0.87, 110);
    for (int i = 0; i < 3; ++i) {
        double x = 420 + i * 280;
        ellipsePath(cr, x, h * 0.9, 40, 22);
        fillShape(cr, Rgb::hex(0xb89a80), Rgb::hex(0x7a6250), h * 0.9 - 22, h * 0.9 + 22, 3);
    }
    (void)w;
}

// ---- Theme 3: snow ----
void sky3(cairo_t* cr, int w, int h) {
    skyGradient(cr, w, h, Rgb::hex(0x3a4a88), Rgb::hex(0xc8d8f0));
    Rng rng(3);
    for (int i = 0; i < 80; ++i) {
        // Each star takes its numbers in a fixed order, x, y, radius and then alpha. One more or
        // one fewer call here would shift all the stars that follow.
        double x = rng.uniform(0, w), y = rng.uniform(0, h * 0.55), r = rng.uniform(1, 3);
        ellipsePath(cr, x, y, r, r);
        setColour(cr, Rgb::hex(0xffffff, rng.uniform(0.4, 0.9)));
        cairo_fill(cr);
    }
    ellipsePath(cr, 1050, 130, 55, 55);
    fillRound(cr, Rgb::hex(0xffffff), Rgb::hex(0xdfe8ff), 1050, 130, 55, 0);
}
void bg3Aurora(cairo_t* cr, double w, double h) {
    for (int band = 0; band < 3; ++band) {
        cairo_new_path(cr);
        double base = 120 + band * 70;
        for (int x = 0; x <= w; x += 10) {
            // Two whole waves fit the width, so the band's edges meet when the picture repeats;
            // band shifts the phase to keep the three from running in parallel.
            double y = base + 40 * std::sin(x / w * 4 * M_PI + band);
            if (x == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        // The lower edge runs back from right to left so the path encloses a ribbon. Its phase is
        // 0.6 ahead, which makes the ribbon's thickness vary.
        for (int x = static_cast<int>(w); x >= 0; x -= 10)
            cairo_line_to(cr, x, base + 90 + 40 * std::sin(x / w * 4 * M_PI + band + 0.6));
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, base, 0, base + 120);
        double g = band == 1 ? 0.6 : 0.9;
        // Alpha goes from 0 to 0.35 and back to 0, so the light fades out above and below without
        // a hard edge.
        cairo_pattern_add_color_stop_rgba(p, 0, 0.4, 1.0, g, 0.0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.4, 1.0, g, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0.5, 1.0, 0.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    (void)h;
}
void bg3Mountains(cairo_t* cr, double w, double h) {
    // Snow caps: the ridge in white, then the same ridge lowered in rock colour.
    ridgePath(cr, w, h, h * 0.45, 110, 3, true);
    fillShape(cr, Rgb::hex(0xffffff), Rgb::hex(0xe4ecfa), h * 0.1, h * 0.5, 0);
    cairo_save(cr);
    ridgePath(cr, w, h, h * 0.45, 110, 3, true);
    cairo_clip(cr);
    // With the same seed but 55 lower and amplitude 80 for 110, the rock leaves 55 + 30 times the
    // wave in white: thick caps on the peaks and at least 25 units in the dips.
    ridgePath(cr, w, h, h * 0.45 + 55, 80, 3, true);
    fillShape(cr, Rgb::hex(0x9aaee0), Rgb::hex(0x6a80b8), h * 0.2, h, 0);
    // The clip has to end before the ridge is stroked, or the outer half of the line would be cut
    // away.
    cairo_restore(cr);
    strokeRidge(cr, w, h, h * 0.45, 110, 3, true, Rgb::hex(0x2a3460), 3);
    hills(cr, w, h, h * 0.8, 30, 9, Rgb::hex(0xdfe8f8), Rgb::hex(0xb8c8e8), 3);
}
void bg3Pines(cairo_t* cr, double w, double h) {
    hills(cr, w, h, h * 0.9, 14, 5, Rgb::hex(0xf0f6ff), Rgb::hex(0xc8d8f0), 3);
    // Sizes run through 130, 170 and 210, and each foot is set 6 units below the snow's base line.
    for (int i = 0; i < 9; ++i)
        pine(cr, 60 + i * w / 9, h * 0.9 + 6, 130 + (i % 3) * 40, Rgb::hex(0x2f7a6a), true);
}
void bg3Drifts(cairo_t* cr, double w, double h) {
    hills(cr, w, h, h * 0.7, 30, 12, Rgb::hex(0xffffff), Rgb::hex(0xd0def4), 3, false);
    // The flakes stay in the upper 60 percent of the picture, drawn after the drift and so in
    // front of it.
    Rng rng(21);
    for (int i = 0; i < 40; ++i) {
        double x = rng.uniform(0, w), y = rng.uniform(0, h * 0.6);
        starPath(cr, x, y, 5, 2, 6);
        setColour(cr, Rgb::hex(0xffffff, 0.85));
        cairo_fill(cr);
    }
}

// ---- Bonus stretch ----
void bonusSky(cairo_t* cr, double w, double h) {
    skyGradient(cr, w, h, Rgb::hex(0x2a1250), Rgb::hex(0xa85ad0));
    Rng rng(8);
    for (int i = 0; i < 60; ++i) {
        double x = rng.uniform(0, w), y = rng.uniform(0, h * 0.8), r = rng.uniform(3, 9);
        starPath(cr, x, y, r, r * 0.35, 4);
        // i % 3 is 0 for every third star, which makes 20 of the 60 yellow.
        setColour(cr, Rgb::hex(i % 3 ? 0xffffff : 0xffe070, rng.uniform(0.5, 1)));
        cairo_fill(cr);
    }
    for (int i = 0; i < 4; ++i) {
        double x = 160 + i * 320;
        cairo_pattern_t* p = cairo_pattern_create_radial(x, h * 0.3, 0, x, h * 0.3, 180);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.85, 0.3, 0.35);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.85, 0.3, 0);
        cairo_set_source(cr, p);
        // The box is as wide as the glow, twice its radius of 180; outside it the gradient would
        // add nothing.
        cairo_rectangle(cr, x - 180, 0, 360, h);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    hills(cr, w, h, h * 0.85, 30, 6, Rgb::hex(0x7a4ab8), Rgb::hex(0x4a2a80), 3);
}

}  // namespace

// drawThemePreview builds these paths from the theme and layer number, so a renamed picture drops
// out of the preview without an error.
void describeBackgrounds(Content& c) {
    const int W = kLayerPictureWidth;
    c.picture("bg/bg1-1.jpg", 1280, 720, sky1);
    c.picture("bg/bg1-2.png", W, 420, layer(bg1Hills));
    c.picture("bg/bg1-3.png", W, 260, layer(bg1Clouds));
    c.picture("bg/bg1-4.png", W, 240, layer(bg1Vines));
    c.picture("bg/bg1-5.png", W, 200, layer(bg1Bushes));
    c.picture("bg/bg2-1.jpg", 1280, 720, sky2);
    c.picture("bg/bg2-2.png", W, 460, layer(bg2Mesas));
    c.picture("bg/bg2-3.png", W, 330, layer(bg2Dunes));
    c.picture("bg/bg2-4.png", W, 240, layer(bg2Near));
    c.picture("bg/bg3-1.jpg", 1280, 720, sky3);
    c.picture("bg/bg3-2.png", W, 720, layer(bg3Aurora));
    c.picture("bg/bg3-3.png", W, 440, layer(bg3Mountains));
    c.picture("bg/bg3-4.png", W, 330, layer(bg3Pines));
    c.picture("bg/bg3-5.png", W, 160, layer(bg3Drifts));
    c.picture("bg/bg4.jpg", W, 720, layer(bonusSky));
}

}  // namespace assetgen

namespace assetgen {

void drawLandscape(cairo_t* cr, int w, int h, int theme) {
    // The scenes are laid out for a 1280 x 720 view. A 320 x 320 box gets k = max(0.25, 0.444), so
    // the view becomes about 569 wide and some 124 units are cut off at either side.
    constexpr double W = kScreenW, H = 720;
    // Cover the box at one scale, centred (a card shows the middle of the view).
    const double k = std::max(w / W, h / H);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_clip(cr);
    cairo_translate(cr, (w - W * k) / 2, (h - H * k) / 2);
    cairo_scale(cr, k, k);
    // height must be the one the scene's picture is registered with, since scenes place things by
    // it. A 420-high band that is not at the top starts at y = 300 and ends on the view's lower
    // edge.
    auto band = [cr](double height, bool top, const Scene& scene) {
        cairo_save(cr);
        cairo_translate(cr, 0, top ? 0 : H - height);
        scene(cr, W, height);
        cairo_restore(cr);
    };
    // Bands are painted from back to front. Any theme other than 2 or 3 shows the meadow, here
    // without its vines.
    switch (theme) {
        case 2:
            sky2(cr, static_cast<int>(W), static_cast<int>(H));
            band(460, false, bg2Mesas);
            band(330, false, bg2Dunes);
            band(240, false, bg2Near);
            break;
        case 3:
            sky3(cr, static_cast<int>(W), static_cast<int>(H));
            band(H, true, bg3Aurora);
            band(440, false, bg3Mountains);
            band(330, false, bg3Pines);
            band(160, false, bg3Drifts);
            break;
        default:
            sky1(cr, static_cast<int>(W), static_cast<int>(H));
            band(260, true, bg1Clouds);
            band(420, false, bg1Hills);
            band(200, false, bg1Bushes);
            break;
    }
    cairo_restore(cr);
}

// Draws in a 1280 x 720 view and shifts all stretched layers by the same scroll; the theme skies
// stay still.
void drawThemePreview(const Content& content, cairo_t* cr, int theme, double scroll) {
    auto find = [&](const std::string& path) -> const PictureSpec* {
        for (const auto& p : content.pictures())
            if (p.path == path) return &p;
        return nullptr;
    };
    auto draw = [&](const std::string& path, double y, bool stretched) {
        const PictureSpec* p = find(path);
        if (!p) return;
        double wide = stretched ? p->w * 2.0 : p->w;
        // For a picture 640 wide, wide is 1280 and a scroll of 1500 gives x0 = -220, so the copies
        // start at -220 and 1060. scroll should not be negative: fmod keeps the sign, and the
        // first copy would start to the right of the view's edge.
        double x0 = stretched ? -std::fmod(scroll, wide) : 0;
        for (int k = 0; k < (stretched ? 2 : 1); ++k) {
            cairo_save(cr);
            // y counts upwards from the view's bottom to the picture's lower edge, so H - height
            // puts a picture against the top.
            cairo_translate(cr, x0 + k * wide, 720 - y - p->h);
            // Comes after the translation, so the shift stays in view units, while the clip and
            // the drawing below use the picture's own.
            if (stretched) cairo_scale(cr, 2, 1);
            cairo_rectangle(cr, 0, 0, p->w, p->h);
            cairo_clip(cr);
            p->draw(cr, p->w, p->h);
            cairo_restore(cr);
        }
    };
    auto height = [&](const std::string& path) { return find(path) ? find(path)->h : 0; };
    const double H = 720;
    // The bonus stretch has one picture holding both sky and ground, so no further layers follow.
    if (theme == 4) {
        draw("bg/bg4.jpg", 0, true);
        return;
    }
    std::string t = std::to_string(theme);
    draw("bg/bg" + t + "-1.jpg", 0, false);
    std::string l2 = "bg/bg" + t + "-2.png", l3 = "bg/bg" + t + "-3.png";
    std::string l4 = "bg/bg" + t + "-4.png", l5 = "bg/bg" + t + "-5.png";
    draw(l2, theme == 3 ? H - height(l2) : 0, true);
    draw(l3, theme == 1 ? H - height(l3) : 0, true);
    draw(l4, theme == 1 ? H - height(l3) : 0, true);
    // Theme 2 is registered with four pictures, the others with five.
    if (theme != 2) draw(l5, 0, true);
}

}  // namespace assetgen
