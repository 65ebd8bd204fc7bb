/*
 * Builds the 2D artwork of buttons, panels, bars, badges, avatars and icons as cairo drawing
 * closures. The public functions return a DrawFn that holds its arguments by value, so nothing is
 * painted until it is called with a context and a pixel size; it then draws from the context's
 * current origin. layers and inset combine such closures, while icon and roundButton both reach
 * drawIcon, which paints one symbol scaled to its box. Line width, colour and fill rule persist on
 * the context between calls, so the order of steps matters throughout.
 */
#include "tools/assetgen/src/Painters.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
const Rgb kOutline = outlineColour();

// Line thickness follows the short side but stays between 1.5 and 4: a side of 42 pixels gives
// 1.5, 84 gives 3, and from 112 on it is 4. Small art keeps a visible outline and big art does not
// get a heavy one.
double outlineFor(double w, double h) {
    return std::clamp(std::min(w, h) / 28.0, 1.5, 4.0);
}

// The parts overlap, so the order is fixed: filled disc, thin ring at 0.72r, mark, then a
// translucent white highlight at the upper left that lies over the rest. Sizes are shares of r,
// apart from the ring's one-pixel minimum and the limits in outlineFor, so the same code serves a
// full-size icon and the small coins of GoldPile.
void coin(cairo_t* cr, double cx, double cy, double r, Rgb base, const std::string& mark) {
    ellipsePath(cr, cx, cy, r, r);
    fillRound(cr, base.lighter(0.5), base.darker(0.15), cx, cy, r, outlineFor(r * 2, r * 2));
    ellipsePath(cr, cx, cy, r * 0.72, r * 0.72);
    setColour(cr, base.darker(0.25).withAlpha(0.7));
    cairo_set_line_width(cr, std::max(1.0, r * 0.08));
    cairo_stroke(cr);
    drawText(cr, mark, cx, cy, r * 1.0, base.lighter(0.7), base.darker(0.45), r * 0.06);
    ellipsePath(cr, cx - r * 0.35, cy - r * 0.4, r * 0.22, r * 0.12);
    setColour(cr, Rgb::hex(0xffffff, 0.7));
    cairo_fill(cr);
}

void star(cairo_t* cr, double cx, double cy, double r, Rgb base) {
    starPath(cr, cx, cy, r, r * 0.48, 5);
    fillRound(cr, base.lighter(0.55), base.darker(0.1), cx, cy, r, outlineFor(r * 2, r * 2));
    starPath(cr, cx - r * 0.1, cy - r * 0.12, r * 0.45, r * 0.2, 5);
    setColour(cr, Rgb::hex(0xffffff, 0.45));
    cairo_fill(cr);
}

// Draws around a translated origin. The outline runs from -1.25r at the top to 0.95r at the
// bottom, so the egg reaches further above its centre than below. The second curve mirrors the
// first with its control points in reverse order, and an edit to one side has to be repeated on
// the other.
void egg(cairo_t* cr, double cx, double cy, double r, Rgb base, Rgb spots) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -r * 1.25);
    cairo_curve_to(cr, r * 0.95, -r * 1.2, r * 1.0, r * 0.95, 0, r * 0.95);
    cairo_curve_to(cr, -r * 1.0, r * 0.95, -r * 0.95, -r * 1.2, 0, -r * 1.25);
    cairo_close_path(cr);
    fillRound(cr, base.lighter(0.6), base, 0, 0, r * 1.2, outlineFor(r * 2, r * 2));
    setColour(cr, spots);
    for (int i = 0; i < 5; ++i) {
        // Steps of 1.3 radians spread the five spots almost evenly round the centre, as 5 x 1.3 =
        // 6.5 is just over a full turn of 6.28. Spot 0 lands at (0.4r, 0.1r); the factor 0.8
        // narrows the ring of spots sideways.
        double a = i * 1.3, d = r * 0.5;
        ellipsePath(cr, std::cos(a) * d * 0.8, std::sin(a) * d + r * 0.1, r * 0.14, r * 0.11);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Paints one symbol centred in a w by h box whose top-left corner is the context's origin. r is
// 0.42 of the short side, so a 100 by 100 box gives r = 42 and a margin of 8 on each side; parts
// placed beyond r eat into that margin. The round line cap set here stays on the context after the
// call, and a case that moves, turns or changes the fill rule has to undo that itself.
void drawIcon(cairo_t* cr, Icon kind, double w, double h) {
    double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.42;
    double lw = outlineFor(w, h);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (kind) {
        case Icon::CoinGold:
            coin(cr, cx, cy, r, Rgb::hex(0xf7b500), "¥");
            break;
        case Icon::CoinSilver:
            coin(cr, cx, cy, r, Rgb::hex(0xb8c4d0), "¥");
            break;
        case Icon::StarGold:
            star(cr, cx, cy, r * 1.08, Rgb::hex(0xffc21a));
            break;
        case Icon::StarSilver:
            star(cr, cx, cy, r * 1.08, Rgb::hex(0xc9d4e0));
            break;
        case Icon::Magnet: {
            cairo_save(cr);
            cairo_translate(cr, cx, cy + r * 0.1);
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, r * 0.8, M_PI, 2 * M_PI);
            cairo_line_to(cr, r * 0.8, r * 0.7);
            cairo_line_to(cr, r * 0.35, r * 0.7);
            cairo_line_to(cr, r * 0.35, 0);
            // cairo_arc_negative runs from 0 backwards to -pi and so passes over the top, parallel
            // to the outer arch. With the same angles cairo_arc would go through the bottom,
            // because y points down, and would close off the opening between the legs.
            cairo_arc_negative(cr, 0, 0, r * 0.35, 0, M_PI);
            cairo_line_to(cr, -r * 0.35, r * 0.7);
            cairo_line_to(cr, -r * 0.8, r * 0.7);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xff6a5a), Rgb::hex(0xc8261c), -r, r, lw);
            for (int s = -1; s <= 1; s += 2) {
                cairo_rectangle(cr, s > 0 ? r * 0.35 : -r * 0.8, r * 0.38, r * 0.45, r * 0.32);
                fillShape(cr, Rgb::hex(0xf0f4f8), Rgb::hex(0xa8b4c0), r * 0.38, r * 0.7, lw * 0.7);
            }
            cairo_restore(cr);
            break;
        }
        case Icon::Shield: {
            // The path runs clockwise from the top point through the right shoulder to the bottom
            // tip and back up the left. The last two curves are the first two mirrored and walked
            // backwards, so their control points appear in reverse order; both halves need the
            // same edit to stay symmetrical.
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy - r);
            cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.75, cx + r * 0.9, cy - r * 0.8,
                           cx + r * 0.9, cy - r * 0.8);
            cairo_curve_to(cr, cx + r * 0.95, cy + r * 0.2, cx + r * 0.5, cy + r * 0.75, cx,
                           cy + r);
            cairo_curve_to(cr, cx - r * 0.5, cy + r * 0.75, cx - r * 0.95, cy + r * 0.2,
                           cx - r * 0.9, cy - r * 0.8);
            cairo_curve_to(cr, cx - r * 0.9, cy - r * 0.8, cx - r * 0.6, cy - r * 0.75, cx, cy - r);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0x7fd4ff), Rgb::hex(0x1f6fc8), cy - r, cy + r, lw);
            starPath(cr, cx, cy - r * 0.05, r * 0.42, r * 0.2, 5);
            setColour(cr, Rgb::hex(0xfff2a0));
            cairo_fill(cr);
            break;
        }
        case Icon::Spinach: {
            for (int i = -1; i <= 1; ++i) {
                cairo_save(cr);
                // The origin moves to the foot of the leaf, which the ellipse, centred at -0.75r
                // with a half-height of 0.75r, just touches. The turn of 0.45 radians per leaf,
                // about 26 degrees, therefore fans the leaves out from their feet instead of
                // spinning them about their middles. The band drawn after the loop hides those
                // feet.
                cairo_translate(cr, cx + i * r * 0.25, cy + r * 0.7);
                cairo_rotate(cr, i * 0.45);
                ellipsePath(cr, 0, -r * 0.75, r * 0.38, r * 0.75);
                fillShape(cr, Rgb::hex(0x8ee05a), Rgb::hex(0x2f8f2a), -r * 1.5, 0, lw);
                cairo_move_to(cr, 0, -r * 0.1);
                cairo_line_to(cr, 0, -r * 1.3);
                setColour(cr, Rgb::hex(0xd8ffb0, 0.8));
                cairo_set_line_width(cr, lw * 0.6);
                cairo_stroke(cr);
                cairo_restore(cr);
            }
            roundRectPath(cr, cx - r * 0.5, cy + r * 0.55, r, r * 0.35, r * 0.1);
            fillShape(cr, Rgb::hex(0xff8a3a), Rgb::hex(0xc8501a), cy + r * 0.55, cy + r * 0.9, lw);
            break;
        }
        case Icon::Grow: {
            // A bubbling potion with an up arrow: grow.
            ellipsePath(cr, cx, cy + r * 0.25, r * 0.7, r * 0.65);
            fillRound(cr, Rgb::hex(0xff9ad8), Rgb::hex(0xc2268a), cx, cy + r * 0.25, r * 0.7, lw);
            roundRectPath(cr, cx - r * 0.22, cy - r * 0.85, r * 0.44, r * 0.55, r * 0.08);
            fillShape(cr, Rgb::hex(0xe8f4ff), Rgb::hex(0xa0b8d0), cy - r, cy - r * 0.3, lw);
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy - r * 0.15);
            cairo_line_to(cr, cx + r * 0.35, cy + r * 0.25);
            cairo_line_to(cr, cx + r * 0.14, cy + r * 0.25);
            cairo_line_to(cr, cx + r * 0.14, cy + r * 0.6);
            cairo_line_to(cr, cx - r * 0.14, cy + r * 0.6);
            cairo_line_to(cr, cx - r * 0.14, cy + r * 0.25);
            cairo_line_to(cr, cx - r * 0.35, cy + r * 0.25);
            cairo_close_path(cr);
            setColour(cr, Rgb::hex(0xffffff, 0.95));
            cairo_fill(cr);
            break;
        }
        case Icon::Banana:
        case Icon::BananaPeel: {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // Cairo transforms points as they are added to the path, so the tilt has to be set
            // before the first one. The peel shares the whole banana outline and differs by this
            // turn and the two flaps drawn further down.
            if (kind == Icon::BananaPeel) cairo_rotate(cr, 0.6);
            cairo_new_path(cr);
            cairo_move_to(cr, -r * 0.9, -r * 0.5);
            cairo_curve_to(cr, -r * 0.6, r * 0.9, r * 0.6, r * 0.9, r * 0.95, -r * 0.55);
            cairo_curve_to(cr, r * 0.5, r * 0.35, -r * 0.5, r * 0.35, -r * 0.9, -r * 0.5);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xfff070), Rgb::hex(0xe8b800), -r, r, lw);
            cairo_rectangle(cr, r * 0.82, -r * 0.72, r * 0.16, r * 0.22);
            fillShape(cr, Rgb::hex(0x8a5a20), Rgb::hex(0x5a3a10), -r, 0, lw * 0.6);
            if (kind == Icon::BananaPeel) {
                for (int s = -1; s <= 1; s += 2) {
                    cairo_new_path(cr);
                    cairo_move_to(cr, s * r * 0.2, r * 0.5);
                    cairo_curve_to(cr, s * r * 0.5, r * 0.6, s * r * 0.8, r * 0.9, s * r * 0.7,
                                   r * 1.0);
                    cairo_line_to(cr, s * r * 0.45, r * 0.7);
                    cairo_close_path(cr);
                    fillShape(cr, Rgb::hex(0xfff070), Rgb::hex(0xd8a800), 0, r, lw * 0.7);
                }
            }
            cairo_restore(cr);
            break;
        }
        case Icon::Burr:
        case Icon::BurrFlying: {
            starPath(cr, cx, cy, r, r * 0.62, 12, kind == Icon::BurrFlying ? -60 : -90);
            fillRound(cr, Rgb::hex(0xb8e060), Rgb::hex(0x4a7a1a), cx, cy, r, lw);
            for (int i = 0; i < 6; ++i) {
                double a = i * M_PI / 3 + 0.3;
                cairo_move_to(cr, cx + std::cos(a) * r * 0.15, cy + std::sin(a) * r * 0.15);
                cairo_line_to(cr, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45);
            }
            setColour(cr, Rgb::hex(0x2a4a0a, 0.6));
            cairo_set_line_width(cr, lw * 0.6);
            cairo_stroke(cr);
            if (kind == Icon::BurrFlying) {
                for (int i = 0; i < 3; ++i) {
                    // cairo_stroke empties the path but keeps the line width, so the three lines
                    // to the left of the ball reuse the 0.6 lw set above; only the colour changes.
                    cairo_move_to(cr, cx - r * 1.0, cy - r * 0.4 + i * r * 0.4);
                    cairo_line_to(cr, cx - r * 0.6, cy - r * 0.4 + i * r * 0.4);
                }
                setColour(cr, Rgb::hex(0xffffff, 0.8));
                cairo_stroke(cr);
            }
            break;
        }
        case Icon::Bucket: {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 0.75, cy - r * 0.45);
            cairo_line_to(cr, cx + r * 0.75, cy - r * 0.45);
            cairo_line_to(cr, cx + r * 0.55, cy + r * 0.85);
            cairo_line_to(cr, cx - r * 0.55, cy + r * 0.85);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0x6ab8ff), Rgb::hex(0x2a68c0), cy - r, cy + r, lw);
            ellipsePath(cr, cx, cy - r * 0.45, r * 0.75, r * 0.2);
            fillShape(cr, Rgb::hex(0x9ae0ff), Rgb::hex(0x3aa0f0), cy - r * 0.65, cy - r * 0.25, lw);
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy - r * 0.45, r * 0.7, M_PI * 1.1, M_PI * 1.9);
            setColour(cr, kOutline);
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
            break;
        }
        case Icon::Diamond: {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 0.55, cy - r * 0.6);
            cairo_line_to(cr, cx + r * 0.55, cy - r * 0.6);
            cairo_line_to(cr, cx + r * 0.95, cy - r * 0.15);
            cairo_line_to(cr, cx, cy + r * 0.9);
            cairo_line_to(cr, cx - r * 0.95, cy - r * 0.15);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0x9af4ff), Rgb::hex(0x2a8ae8), cy - r, cy + r, lw);
            // Both facet lines, the level one across the widest point and the V from the top edge
            // to the tip, go into one path. The colour is translucent, and a single stroke covers
            // a crossing once, whereas two strokes would leave brighter dots there.
            cairo_move_to(cr, cx - r * 0.95, cy - r * 0.15);
            cairo_line_to(cr, cx + r * 0.95, cy - r * 0.15);
            cairo_move_to(cr, cx - r * 0.3, cy - r * 0.6);
            cairo_line_to(cr, cx, cy + r * 0.9);
            cairo_line_to(cr, cx + r * 0.3, cy - r * 0.6);
            setColour(cr, Rgb::hex(0xffffff, 0.7));
            cairo_set_line_width(cr, lw * 0.6);
            cairo_stroke(cr);
            break;
        }
        case Icon::Meat: {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, -0.6);
            roundRectPath(cr, r * 0.3, -r * 0.14, r * 0.75, r * 0.28, r * 0.1);
            fillShape(cr, Rgb::hex(0xfff8e8), Rgb::hex(0xd8c8a8), -r * 0.2, r * 0.2, lw);
            ellipsePath(cr, r * 1.02, -r * 0.15, r * 0.16, r * 0.16);
            ellipsePath(cr, r * 1.02, r * 0.15, r * 0.16, r * 0.16);
            fillShape(cr, Rgb::hex(0xfff8e8), Rgb::hex(0xd8c8a8), -r * 0.3, r * 0.3, lw * 0.8);
            ellipsePath(cr, -r * 0.2, 0, r * 0.62, r * 0.55);
            fillRound(cr, Rgb::hex(0xff8a6a), Rgb::hex(0xb8321a), -r * 0.2, 0, r * 0.62, lw);
            cairo_restore(cr);
            break;
        }
        case Icon::GoldPile: {
            for (int i = 0; i < 6; ++i) {
                // Integer division and remainder turn i into a row (i / 3) and a column (i % 3 -
                // 1, so -1, 0 or 1). The second row sits 0.5r higher and 0.25r further right: coin
                // 4 lands at cx + 0.25r, cy - 0.15r. The lower row is painted first, so the upper
                // one overlaps it. These divisions must stay in int.
                double px = cx + (i % 3 - 1) * r * 0.55, py = cy + r * 0.35 - (i / 3) * r * 0.5;
                coin(cr, px + (i / 3) * r * 0.25, py, r * 0.42, Rgb::hex(0xf7b500), "");
            }
            break;
        }
        case Icon::Lock: {
            cairo_new_path(cr);
            // The same arc is stroked twice, 0.3r wide in the outline colour and 0.16r wide in
            // grey, which leaves a rim of 0.07r on each side; cairo_stroke_preserve keeps the path
            // for the second pass. The arch ends at cy - 0.15r, the top of the body, which is
            // painted afterwards and hides the round caps.
            cairo_arc(cr, cx, cy - r * 0.15, r * 0.45, M_PI, 2 * M_PI);
            setColour(cr, kOutline);
            cairo_set_line_width(cr, r * 0.3);
            cairo_stroke_preserve(cr);
            setColour(cr, Rgb::hex(0xc8d0d8));
            cairo_set_line_width(cr, r * 0.16);
            cairo_stroke(cr);
            roundRectPath(cr, cx - r * 0.7, cy - r * 0.15, r * 1.4, r * 1.05, r * 0.15);
            fillShape(cr, Rgb::hex(0xffd04a), Rgb::hex(0xd88a10), cy - r * 0.15, cy + r * 0.9, lw);
            ellipsePath(cr, cx, cy + r * 0.25, r * 0.14, r * 0.14);
            setColour(cr, kOutline);
            cairo_fill(cr);
            break;
        }
        case Icon::Plus:
        case Icon::Times:
        case Icon::Cross: {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            if (kind != Icon::Plus) cairo_rotate(cr, M_PI / 4);
            double a = r * 0.85, b = r * 0.28;
            cairo_new_path(cr);
            cairo_rectangle(cr, -a, -b, 2 * a, 2 * b);
            cairo_rectangle(cr, -b, -a, 2 * b, 2 * a);
            Rgb c = kind == Icon::Plus    ? Rgb::hex(0x6ae04a)
                    : kind == Icon::Cross ? Rgb::hex(0xff5a4a)
                                          : Rgb::hex(0xffffff);
            // The two bars overlap in the middle, and the winding rule fills that square where the
            // even-odd rule would leave a hole. The stroke goes first at twice lw: the fill then
            // covers its inner half and the lines inside the crossing, so an outline of lw
            // remains. cairo_restore puts the fill rule and the join back.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            setColour(cr, kOutline);
            cairo_set_line_width(cr, lw * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            setColour(cr, c);
            cairo_fill(cr);
            cairo_restore(cr);
            break;
        }
        case Icon::Percent:
            drawText(cr, "%", cx, cy, std::min(w, h) * 0.95, hue::white(), kOutline, lw);
            break;
        case Icon::Slash:
            drawText(cr, "/", cx, cy, std::min(w, h) * 0.95, hue::white(), kOutline, lw);
            break;
        case Icon::Yuan:
            drawText(cr, "元", cx, cy, std::min(w, h) * 0.85, hue::yellow(), kOutline, lw);
            break;
        case Icon::Rmb:
            drawText(cr, "¥", cx, cy, std::min(w, h) * 0.9, hue::yellow(), kOutline, lw);
            break;
        case Icon::Ticket: {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, -0.25);
            roundRectPath(cr, -r, -r * 0.55, 2 * r, r * 1.1, r * 0.15);
            fillShape(cr, Rgb::hex(0xffe27a), Rgb::hex(0xf29a1a), -r * 0.6, r * 0.6, lw);
            drawText(cr, "抽奖", 0, 0, r * 0.6, Rgb::hex(0xc8321a), hue::white(), lw * 0.5);
            cairo_restore(cr);
            break;
        }
        case Icon::GiftBox: {
            roundRectPath(cr, cx - r * 0.8, cy - r * 0.2, r * 1.6, r * 1.05, r * 0.1);
            fillShape(cr, Rgb::hex(0xff6a8a), Rgb::hex(0xc8204a), cy - r * 0.2, cy + r * 0.85, lw);
            roundRectPath(cr, cx - r * 0.92, cy - r * 0.5, r * 1.84, r * 0.35, r * 0.08);
            fillShape(cr, Rgb::hex(0xff8aa8), Rgb::hex(0xe03a62), cy - r * 0.5, cy - r * 0.15, lw);
            // The ribbon starts at the lid's top, cy - 0.5r, and its height of 1.35r brings it to
            // cy + 0.85r, the bottom of the box. It has to follow both the box and the lid to lie
            // across them.
            cairo_rectangle(cr, cx - r * 0.14, cy - r * 0.5, r * 0.28, r * 1.35);
            fillShape(cr, Rgb::hex(0xfff07a), Rgb::hex(0xf2b81a), cy - r, cy + r, lw * 0.7);
            for (int s = -1; s <= 1; s += 2) {
                ellipsePath(cr, cx + s * r * 0.3, cy - r * 0.68, r * 0.3, r * 0.18);
                fillShape(cr, Rgb::hex(0xfff07a), Rgb::hex(0xf2b81a), cy - r, cy - r * 0.4,
                          lw * 0.7);
            }
            break;
        }
        case Icon::Rocket: {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // The rocket is modelled upright with its nose at -r, and this turn of 45 degrees
            // clockwise points it to the upper right. The flame shares the hull's lower edge at
            // 0.55r, so the two meet without a gap.
            cairo_rotate(cr, M_PI / 4);
            cairo_new_path(cr);
            cairo_move_to(cr, 0, -r);
            cairo_curve_to(cr, r * 0.5, -r * 0.6, r * 0.4, r * 0.4, r * 0.3, r * 0.55);
            cairo_line_to(cr, -r * 0.3, r * 0.55);
            cairo_curve_to(cr, -r * 0.4, r * 0.4, -r * 0.5, -r * 0.6, 0, -r);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xffffff), Rgb::hex(0xc0c8d8), -r, r, lw);
            ellipsePath(cr, 0, -r * 0.25, r * 0.17, r * 0.17);
            fillRound(cr, Rgb::hex(0x9ae4ff), Rgb::hex(0x2a78d8), 0, -r * 0.25, r * 0.17, lw * 0.6);
            cairo_new_path(cr);
            cairo_move_to(cr, -r * 0.25, r * 0.55);
            cairo_line_to(cr, 0, r * 1.0);
            cairo_line_to(cr, r * 0.25, r * 0.55);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xffe04a), Rgb::hex(0xff5a1a), r * 0.5, r, lw * 0.6);
            cairo_restore(cr);
            break;
        }
        case Icon::Skull: {
            ellipsePath(cr, cx, cy - r * 0.15, r * 0.75, r * 0.68);
            fillRound(cr, Rgb::hex(0xffffff), Rgb::hex(0xc8c8d0), cx, cy, r * 0.8, lw);
            roundRectPath(cr, cx - r * 0.4, cy + r * 0.3, r * 0.8, r * 0.45, r * 0.1);
            fillShape(cr, Rgb::hex(0xffffff), Rgb::hex(0xc8c8d0), cy, cy + r, lw);
            for (int s = -1; s <= 1; s += 2) {
                ellipsePath(cr, cx + s * r * 0.3, cy - r * 0.15, r * 0.18, r * 0.2);
                setColour(cr, kOutline);
                cairo_fill(cr);
            }
            break;
        }
        case Icon::Trophy: {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 0.6, cy - r * 0.8);
            cairo_line_to(cr, cx + r * 0.6, cy - r * 0.8);
            cairo_curve_to(cr, cx + r * 0.6, cy + r * 0.1, cx + r * 0.2, cy + r * 0.25, cx,
                           cy + r * 0.25);
            cairo_curve_to(cr, cx - r * 0.2, cy + r * 0.25, cx - r * 0.6, cy + r * 0.1,
                           cx - r * 0.6, cy - r * 0.8);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xffe46a), Rgb::hex(0xe8a010), cy - r, cy + r * 0.3, lw);
            cairo_rectangle(cr, cx - r * 0.12, cy + r * 0.2, r * 0.24, r * 0.45);
            roundRectPath(cr, cx - r * 0.45, cy + r * 0.62, r * 0.9, r * 0.3, r * 0.06);
            fillShape(cr, Rgb::hex(0xffd04a), Rgb::hex(0xc88010), cy, cy + r, lw);
            break;
        }
        case Icon::Heart: {
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy + r * 0.85);
            cairo_curve_to(cr, cx - r * 1.2, cy, cx - r * 0.7, cy - r * 1.0, cx, cy - r * 0.4);
            cairo_curve_to(cr, cx + r * 0.7, cy - r * 1.0, cx + r * 1.2, cy, cx, cy + r * 0.85);
            cairo_close_path(cr);
            fillRound(cr, Rgb::hex(0xff8a9a), Rgb::hex(0xd82040), cx, cy, r, lw);
            break;
        }
        case Icon::Check: {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 0.7, cy);
            cairo_line_to(cr, cx - r * 0.15, cy + r * 0.55);
            cairo_line_to(cr, cx + r * 0.8, cy - r * 0.6);
            // A dark stroke of 0.5r lies under a green one of 0.28r on the same path, which leaves
            // a border of 0.11r.
            setColour(cr, kOutline);
            cairo_set_line_width(cr, r * 0.5);
            cairo_stroke_preserve(cr);
            setColour(cr, Rgb::hex(0x6ae04a));
            cairo_set_line_width(cr, r * 0.28);
            cairo_stroke(cr);
            break;
        }
        case Icon::Sound: {
            ellipsePath(cr, cx, cy, r, r);
            fillRound(cr, Rgb::hex(0xffffff), Rgb::hex(0xc8d0d8), cx, cy, r, lw);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 0.5, cy - r * 0.2);
            cairo_line_to(cr, cx - r * 0.2, cy - r * 0.2);
            cairo_line_to(cr, cx + r * 0.2, cy - r * 0.55);
            cairo_line_to(cr, cx + r * 0.2, cy + r * 0.55);
            cairo_line_to(cr, cx - r * 0.2, cy + r * 0.2);
            cairo_line_to(cr, cx - r * 0.5, cy + r * 0.2);
            cairo_close_path(cr);
            setColour(cr, Rgb::hex(0x3a8fe0));
            cairo_fill(cr);
            break;
        }
        case Icon::Paw: {
            ellipsePath(cr, cx, cy + r * 0.3, r * 0.5, r * 0.42);
            fillRound(cr, Rgb::hex(0xffb8c8), Rgb::hex(0xe0608a), cx, cy, r, lw);
            for (int i = 0; i < 4; ++i) {
                // The four toes stand at 1.15, 1.38, 1.61 and 1.84 pi, which is nearly symmetrical
                // about straight up at 1.5 pi. Changing their count means choosing a new start and
                // step.
                double a = M_PI * (1.15 + i * 0.23);
                ellipsePath(cr, cx + std::cos(a) * r * 0.72, cy + r * 0.1 + std::sin(a) * r * 0.72,
                            r * 0.18, r * 0.22);
                fillRound(cr, Rgb::hex(0xffb8c8), Rgb::hex(0xe0608a), cx, cy, r, lw * 0.8);
            }
            break;
        }
        case Icon::Lightning: {
            cairo_new_path(cr);
            cairo_move_to(cr, cx + r * 0.2, cy - r);
            cairo_line_to(cr, cx - r * 0.55, cy + r * 0.1);
            cairo_line_to(cr, cx - r * 0.05, cy + r * 0.1);
            cairo_line_to(cr, cx - r * 0.25, cy + r);
            cairo_line_to(cr, cx + r * 0.6, cy - r * 0.2);
            cairo_line_to(cr, cx + r * 0.1, cy - r * 0.2);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xfff27a), Rgb::hex(0xffa010), cy - r, cy + r, lw);
            break;
        }
        case Icon::EggLow:
            // egg reaches 1.25 of its radius up but 0.95 down. With a radius of 0.8r and the shift
            // of 0.15r, the shape spans from cy - 0.85r to cy + 0.91r and so stays within r of the
            // centre.
            egg(cr, cx, cy + r * 0.15, r * 0.8, Rgb::hex(0xf8f0e0), Rgb::hex(0x9ad06a));
            break;
        case Icon::EggMid:
            egg(cr, cx, cy + r * 0.15, r * 0.8, Rgb::hex(0xbfe4ff), Rgb::hex(0x3a8fe0));
            break;
        case Icon::EggHigh:
            egg(cr, cx, cy + r * 0.15, r * 0.8, Rgb::hex(0xffe08a), Rgb::hex(0xd84a9a));
            break;
        case Icon::Moon: {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            // Without a new sub-path cairo would join the end of the first circle to the start of
            // the second by a line.
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, cx + r * 0.45, cy - r * 0.25, r * 0.85, 2 * M_PI, 0);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            fillRound(cr, Rgb::hex(0xfffbd0), Rgb::hex(0xf2c84a), cx, cy, r, lw);
            // This case has no cairo_save, so the default winding rule is put back by hand;
            // otherwise later fills on this context would use even-odd.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            break;
        }
        case Icon::Tree: {
            cairo_rectangle(cr, cx - r * 0.12, cy + r * 0.2, r * 0.24, r * 0.8);
            fillShape(cr, Rgb::hex(0x9a6234), Rgb::hex(0x6a4020), cy, cy + r, lw);
            for (int i = 0; i < 3; ++i) {
                // Tiers go from the bottom up, each 0.2r narrower per side than the last. They
                // rise in steps of 0.45r but are 0.6r tall, so an upper tier covers the tip of the
                // lower one by 0.15r.
                double ty = cy + r * 0.4 - i * r * 0.45, tw = r * (0.9 - i * 0.2);
                cairo_new_path(cr);
                cairo_move_to(cr, cx, ty - r * 0.6);
                cairo_line_to(cr, cx + tw, ty);
                cairo_line_to(cr, cx - tw, ty);
                cairo_close_path(cr);
                fillShape(cr, Rgb::hex(0x7ad85a), Rgb::hex(0x2f8a3a), ty - r * 0.6, ty, lw);
            }
            break;
        }
        case Icon::Sparkle: {
            starPath(cr, cx, cy, r, r * 0.22, 4);
            fillRound(cr, Rgb::hex(0xffffff), Rgb::hex(0xfff0a0, 0.9), cx, cy, r, 0);
            break;
        }
        case Icon::Medal1:
        case Icon::Medal2:
        case Icon::Medal3: {
            int n = kind == Icon::Medal1 ? 1 : kind == Icon::Medal2 ? 2 : 3;
            Rgb c = n == 1 ? Rgb::hex(0xffc21a) : n == 2 ? Rgb::hex(0xc8d4e0) : Rgb::hex(0xe09050);
            for (int s = -1; s <= 1; s += 2) {
                // The ribbon tips reach cy - 0.2r while the disc starts at cy - 0.45r, so the
                // disc, painted later, covers them.
                cairo_new_path(cr);
                cairo_move_to(cr, cx + s * r * 0.15, cy - r);
                cairo_line_to(cr, cx + s * r * 0.6, cy - r);
                cairo_line_to(cr, cx + s * r * 0.35, cy - r * 0.2);
                cairo_close_path(cr);
                fillShape(cr, Rgb::hex(0xff6a6a), Rgb::hex(0xc02a2a), cy - r, cy, lw * 0.7);
            }
            ellipsePath(cr, cx, cy + r * 0.25, r * 0.7, r * 0.7);
            fillRound(cr, c.lighter(0.5), c.darker(0.1), cx, cy + r * 0.25, r * 0.7, lw);
            drawText(cr, std::to_string(n), cx, cy + r * 0.25, r * 0.9, hue::white(), c.darker(0.5),
                     lw * 0.6);
            break;
        }
        case Icon::Pause: {
            for (int s = -1; s <= 1; s += 2) {
                roundRectPath(cr, cx + s * r * 0.3 - r * 0.17, cy - r * 0.55, r * 0.34, r * 1.1,
                              r * 0.08);
                fillShape(cr, hue::white(), Rgb::hex(0xd0d8e0), cy - r, cy + r, lw);
            }
            break;
        }
        case Icon::Up: {
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy - r * 0.8);
            cairo_line_to(cr, cx + r * 0.75, cy + r * 0.05);
            cairo_line_to(cr, cx + r * 0.3, cy + r * 0.05);
            cairo_line_to(cr, cx + r * 0.3, cy + r * 0.75);
            cairo_line_to(cr, cx - r * 0.3, cy + r * 0.75);
            cairo_line_to(cr, cx - r * 0.3, cy + r * 0.05);
            cairo_line_to(cr, cx - r * 0.75, cy + r * 0.05);
            cairo_close_path(cr);
            fillShape(cr, hue::white(), Rgb::hex(0xd0e0f0), cy - r, cy + r, lw);
            break;
        }
        case Icon::Book: {
            for (int s = -1; s <= 1; s += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, cx, cy - r * 0.5);
                cairo_curve_to(cr, cx + s * r * 0.4, cy - r * 0.75, cx + s * r * 0.8, cy - r * 0.7,
                               cx + s * r * 0.95, cy - r * 0.6);
                cairo_line_to(cr, cx + s * r * 0.95, cy + r * 0.7);
                cairo_curve_to(cr, cx + s * r * 0.6, cy + r * 0.6, cx + s * r * 0.3, cy + r * 0.6,
                               cx, cy + r * 0.8);
                cairo_close_path(cr);
                fillShape(cr, Rgb::hex(0xfffbe8), Rgb::hex(0xe8d8b0), cy - r, cy + r, lw);
            }
            break;
        }
        case Icon::Task: {
            roundRectPath(cr, cx - r * 0.7, cy - r * 0.85, r * 1.4, r * 1.7, r * 0.15);
            fillShape(cr, Rgb::hex(0xfffbe8), Rgb::hex(0xe8d8b0), cy - r, cy + r, lw);
            for (int i = 0; i < 3; ++i) {
                cairo_move_to(cr, cx - r * 0.4, cy - r * 0.4 + i * r * 0.4);
                cairo_line_to(cr, cx + r * 0.4, cy - r * 0.4 + i * r * 0.4);
            }
            setColour(cr, Rgb::hex(0x9a6234));
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
            break;
        }
        case Icon::Settings: {
            starPath(cr, cx, cy, r, r * 0.75, 8);
            fillRound(cr, Rgb::hex(0xe8eef4), Rgb::hex(0x8a98a8), cx, cy, r, lw);
            ellipsePath(cr, cx, cy, r * 0.32, r * 0.32);
            setColour(cr, kOutline);
            cairo_fill(cr);
            break;
        }
        case Icon::Flag: {
            cairo_move_to(cr, cx - r * 0.5, cy + r);
            cairo_line_to(cr, cx - r * 0.5, cy - r);
            setColour(cr, kOutline);
            cairo_set_line_width(cr, lw * 1.5);
            cairo_stroke(cr);
            cairo_new_path(cr);
            cairo_move_to(cr, cx - r * 0.45, cy - r);
            cairo_line_to(cr, cx + r * 0.8, cy - r * 0.6);
            cairo_line_to(cr, cx - r * 0.45, cy - r * 0.15);
            cairo_close_path(cr);
            fillShape(cr, Rgb::hex(0xff6a5a), Rgb::hex(0xc8261c), cy - r, cy, lw);
            break;
        }
        case Icon::Fireball: {
            // The alpha falls from 1 at the centre to 0 at radius r, so the ball fades out without
            // a rim and gets no outline. cairo_set_source takes its own reference to the pattern;
            // the one from the create call must still be released, or each drawing would leak a
            // pattern.
            cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1);
            cairo_pattern_add_color_stop_rgba(p, 0.35, 1, 0.85, 0.3, 0.9);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.4, 0.1, 0);
            cairo_set_source(cr, p);
            cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
            break;
        }
    }
}
}  // namespace

// Paints the functions in vector order, so the first is at the bottom. Each one runs between save
// and restore, which keeps its translation, clip, dash or line width from reaching the next. Empty
// entries are skipped, and the closure owns a copy of the list, so the caller's vector may go
// away.
DrawFn layers(std::vector<DrawFn> fns) {
    return [fns](cairo_t* cr, int w, int h) {
        for (const auto& f : fns) {
            cairo_save(cr);
            if (f) f(cr, w, h);
            cairo_restore(cr);
        }
    };
}

// Shifts the origin and passes fn a smaller size, both given as fractions and rounded to whole
// pixels: on a 200 by 100 canvas, 0.1, 0.2, 0.8 and 0.6 put fn at (20, 20) with a size of 160 by
// 60. No clip is set, so fn can paint outside that area. Unlike layers, this calls fn untested, so
// it must not be empty.
DrawFn inset(DrawFn fn, double fx, double fy, double fw, double fh) {
    return [fn, fx, fy, fw, fh](cairo_t* cr, int w, int h) {
        cairo_save(cr);
        cairo_translate(cr, std::round(w * fx), std::round(h * fy));
        fn(cr, static_cast<int>(std::round(w * fw)), static_cast<int>(std::round(h * fh)));
        cairo_restore(cr);
    };
}

// A callable that leaves the surface as it was, so inset can take it where an empty function would
// not do.
DrawFn nothing() {
    return [](cairo_t*, int, int) {};
}

DrawFn solid(Rgb colour) {
    return [colour](cairo_t* cr, int w, int h) {
        setColour(cr, colour);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    };
}

// The raised state draws a darker copy of the face, lower by drop, as a lip; the pressed state
// leaves it out, darkens the face and moves it down a pixel. Both end at h - lw. For 300 by 100,
// lw is 3.57 and drop is 7: the raised face spans 3.57 to 89.43 and its lip ends at 96.43, while
// the pressed face spans 4.57 to 96.43.
DrawFn button(Rgb base, std::string text, bool pressed, double captionScale) {
    return [base, text, pressed, captionScale](cairo_t* cr, int w, int h) {
        double lw = outlineFor(w, h);
        double r = std::min(w, h) * 0.32;
        Rgb c = pressed ? base.darker(0.18) : base;
        double drop = pressed ? 1.0 : std::max(3.0, h * 0.07);
        double x = lw, y = lw + (pressed ? drop : 0), bw = w - 2 * lw, bh = h - 2 * lw - drop;
        if (!pressed) {
            roundRectPath(cr, x, y + drop, bw, bh, r);
            setColour(cr, c.darker(0.45));
            cairo_fill(cr);
        }
        roundRectPath(cr, x, y, bw, bh, r);
        fillShape(cr, c.lighter(0.25), c.darker(0.12), y, y + bh, lw);
        gloss(cr, x, y, bw, bh, r, pressed ? 0.2 : 0.38);
        drawText(cr, text, w / 2.0, y + bh / 2.0, bh * captionScale, hue::white(), c.darker(0.55),
                 std::max(1.5, bh * 0.06), bw * 0.86);
    };
}

// r leaves two pixels free besides the outline, which the raised state uses up: the face moves up
// by 2 and the dark disc beneath sits 4 lower. On 100 by 100, r is 44.43, the face is centred at y
// 48 with its top at 3.57, and the dark disc ends at 96.43. Pressed, the face is centred at 50
// with no disc beneath.
DrawFn roundButton(Rgb base, Icon ic, bool pressed, std::string text) {
    return [base, ic, pressed, text](cairo_t* cr, int w, int h) {
        double lw = outlineFor(w, h);
        double r = std::min(w, h) / 2.0 - lw - 2;
        double cx = w / 2.0, cy = h / 2.0 - (pressed ? 0 : 2);
        Rgb c = pressed ? base.darker(0.2) : base;
        if (!pressed) {
            ellipsePath(cr, cx, cy + 4, r, r);
            setColour(cr, c.darker(0.45));
            cairo_fill(cr);
        }
        ellipsePath(cr, cx, cy, r, r);
        fillRound(cr, c.lighter(0.4), c.darker(0.1), cx, cy, r, lw);
        ellipsePath(cr, cx, cy - r * 0.45, r * 0.62, r * 0.35);
        setColour(cr, Rgb::hex(0xffffff, pressed ? 0.15 : 0.3));
        cairo_fill(cr);
        // A label shrinks the icon box from 1.25r to r and lifts it by 0.18r, making room for the
        // text centred 0.58r below the middle.
        double iconBox = r * (text.empty() ? 1.25 : 1.0);
        cairo_save(cr);
        cairo_translate(cr, cx - iconBox / 2, cy - iconBox / 2 - (text.empty() ? 0 : r * 0.18));
        drawIcon(cr, ic, iconBox, iconBox);
        cairo_restore(cr);
        if (!text.empty())
            drawText(cr, text, cx, cy + r * 0.58, r * 0.42, hue::white(), c.darker(0.6), 2,
                     r * 1.6);
    };
}

// The frame colour fills the whole panel first and the fill goes over it, inset by m, so the
// visible frame is the strip left between them. At 400 by 300, lw is 5 and m is 10.5, which leaves
// about 5.5 pixels. m is at least 8 and the stitch line sits 6 further in, so the short side has
// to exceed 28 pixels for that rectangle to have a positive size.
DrawFn panel(Rgb fill, Rgb frame, std::string title) {
    return [fill, frame, title](cairo_t* cr, int w, int h) {
        double lw = outlineFor(w, h) + 1;
        double r = std::min(w, h) * 0.08 + 6;
        roundRectPath(cr, lw, lw, w - 2 * lw, h - 2 * lw, r);
        fillShape(cr, frame.lighter(0.2), frame.darker(0.15), 0, h, lw);
        double m = std::max(8.0, std::min(w, h) * 0.035);
        roundRectPath(cr, m, m, w - 2 * m, h - 2 * m, r * 0.7);
        fillShape(cr, fill, fill.darker(0.08), m, h - m, lw * 0.6, frame.darker(0.35));
        // Stitched inner border.
        roundRectPath(cr, m + 6, m + 6, w - 2 * m - 12, h - 2 * m - 12, r * 0.55);
        // Six pixels on, five off. The dash belongs to the context, so it is cleared after the
        // stroke; otherwise later strokes would be dashed too.
        double dash[] = {6, 5};
        cairo_set_dash(cr, dash, 2, 0);
        setColour(cr, frame.withAlpha(0.35));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        if (!title.empty())
            drawText(cr, title, w / 2.0, m + 28, 30, hue::white(), frame.darker(0.4), 3, w * 0.7);
    };
}

// The two tails are painted first and the band over them. tail is measured from the height, so the
// banner must be wider than 0.9h + 16 for the caption's width to stay positive: 106 pixels at a
// height of 100.
DrawFn banner(Rgb base, std::string text) {
    return [base, text](cairo_t* cr, int w, int h) {
        double lw = outlineFor(w, h);
        double tail = h * 0.45;
        for (int s = -1; s <= 1; s += 2) {
            double x0 = s < 0 ? lw : w - lw, xi = s < 0 ? tail + lw : w - tail - lw;
            cairo_new_path(cr);
            cairo_move_to(cr, x0, h * 0.3);
            // The tail's inner edge lies 1.4 tail + lw from the side, past the band's start at
            // tail, so the join is hidden. With h = 100 the band starts at 45 and the left tail
            // runs on beneath it to about 66.6.
            cairo_line_to(cr, xi + (s < 0 ? tail * 0.4 : -tail * 0.4), h * 0.3);
            cairo_line_to(cr, xi + (s < 0 ? tail * 0.4 : -tail * 0.4), h - lw);
            cairo_line_to(cr, x0, h - lw);
            cairo_line_to(cr, x0 - s * (-tail * 0.35), h * 0.65);
            cairo_close_path(cr);
            fillShape(cr, base.darker(0.15), base.darker(0.35), 0, h, lw);
        }
        roundRectPath(cr, tail, lw, w - 2 * tail, h * 0.8 - lw, h * 0.12);
        fillShape(cr, base.lighter(0.25), base.darker(0.1), 0, h * 0.8, lw);
        gloss(cr, tail, lw, w - 2 * tail, h * 0.8, h * 0.12, 0.3);
        drawText(cr, text, w / 2.0, h * 0.42, h * 0.46, hue::white(), base.darker(0.6), 3,
                 w - 2 * tail - 16);
    };
}

DrawFn caption(std::string text, Rgb fill, Rgb outline) {
    return [text, fill, outline](cairo_t* cr, int w, int h) {
        drawText(cr, text, w / 2.0, h / 2.0, h * 0.78, fill, outline, std::max(1.5, h * 0.07),
                 w - 4);
    };
}

// outline serves twice, as the inset from the canvas edge and as the width handed to fillShape, so
// a thicker line also gets more room. radiusFraction is a share of the short side: 0.25 on 120 by
// 40 gives corners of 10.
DrawFn plate(Rgb fill, double radiusFraction, double outline) {
    return [fill, radiusFraction, outline](cairo_t* cr, int w, int h) {
        double r = std::min(w, h) * radiusFraction;
        roundRectPath(cr, outline, outline, w - 2 * outline, h - 2 * outline, r);
        fillShape(cr, fill.lighter(0.15), fill.darker(0.1), 0, h, outline);
        gloss(cr, outline, outline, w - 2 * outline, h - 2 * outline, r, 0.18);
    };
}

// Each ray fills 45 percent of its slot: with 12 rays a slot is 30 degrees and a ray 13.5. The
// wedges form one path that is filled once with a gradient fading to transparent at r. A count of
// 0 skips the loop and leaves just the white core.
DrawFn glow(Rgb colour, int rays) {
    return [colour, rays](cairo_t* cr, int w, int h) {
        double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0;
        for (int i = 0; i < rays; ++i) {
            double a0 = i * 2 * M_PI / rays, a1 = a0 + M_PI / rays * 0.9;
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, r, a0, a1);
            cairo_close_path(cr);
        }
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, 0.85);
        cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // The context holds its own reference to the source, so this one is released before p is
        // reused for the core.
        cairo_pattern_destroy(p);
        p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r * 0.5);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.7);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, cx, cy, r * 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
}

// The outline is a sixth of the height up to 3 pixels, reached at a height of 18. barFill repeats
// this formula to find the inside of the track, so the two must be changed together and drawn at
// the same size to line up.
DrawFn barTrack() {
    return [](cairo_t* cr, int w, int h) {
        double lw = std::min(3.0, h / 6.0);
        roundRectPath(cr, lw, lw, w - 2 * lw, h - 2 * lw, h / 2.0);
        fillShape(cr, Rgb::hex(0x3a2a22), Rgb::hex(0x5a463a), 0, h, lw);
    };
}

DrawFn barFill(Rgb colour) {
    return [colour](cairo_t* cr, int w, int h) {
        double lw = std::min(3.0, h / 6.0);
        // Two pixels of track stay visible round the fill: at h = 24, lw is 3, m is 5 and the fill
        // is 14 high. Heights of 6 or less leave no room for it, since 2m reaches h.
        double m = lw + 2;
        roundRectPath(cr, m, m, w - 2 * m, h - 2 * m, (h - 2 * m) / 2.0);
        fillShape(cr, colour.lighter(0.35), colour.darker(0.1), m, h - m, 0);
        roundRectPath(cr, m + 3, m + 1, w - 2 * m - 6, (h - 2 * m) * 0.4, (h - 2 * m) * 0.2);
        setColour(cr, Rgb::hex(0xffffff, 0.4));
        cairo_fill(cr);
    };
}

DrawFn icon(Icon kind) {
    return [kind](cairo_t* cr, int w, int h) { drawIcon(cr, kind, w, h); };
}

DrawFn avatar(int number) {
    return [number](cairo_t* cr, int w, int h) {
        // Twelve different faces: each has its own backdrop, hair and skin;
        // the second six wear glasses or hair buns as well.
        static const uint32_t skins[] = {0xffd8b8, 0xf0c090, 0xffe0c8, 0xd8a070};
        static const uint32_t hair[] = {0x3a2418, 0xd85a2a, 0x2a3a8a, 0xf2c23a, 0x5a2a6a, 0x1a1a1a,
                                        0x8a4a1a, 0xe0e0e8, 0x2a7a3a, 0xc83a6a, 0x6a3a1a, 0x3a6ab8};
        static const uint32_t backs[] = {0x7ec8f0, 0xffb86a, 0xa8e07a, 0xf0a0c8,
                                         0xc8a8f0, 0xfff07a, 0x6ad0c0, 0xf07a6a,
                                         0xb8b8c8, 0x9ac0ff, 0xffd0a0, 0xd0f090};
        // Maps number to an index from 0 to 11 and wraps: 1 gives 0, 12 gives 11, 13 gives 0 again
        // and 0 gives 11. The added 12 keeps the index from going negative for numbers down to
        // -11, the lowest value allowed.
        const int i = (number - 1 + 12) % 12;
        double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) / 2.0 - 3;
        ellipsePath(cr, cx, cy, r, r);
        fillRound(cr, Rgb::hex(backs[i]).lighter(0.3), Rgb::hex(backs[i]), cx, cy, r, 3);
        cairo_save(cr);
        // The clip cuts the shoulders, which reach 1.4r below the centre, to the disc, two pixels
        // inside its edge so that the rim stays whole. Further clips could only shrink the area,
        // so the restore at the end is what lifts it.
        ellipsePath(cr, cx, cy, r - 2, r - 2);
        cairo_clip(cr);
        const Rgb shirt = Rgb::hex(hair[(i + 5) % 12]);
        ellipsePath(cr, cx, cy + r * 0.95, r * 0.7, r * 0.45);
        fillShape(cr, shirt.lighter(0.3), shirt, cy, cy + r, 2);
        const Rgb hairColour = Rgb::hex(hair[i]);
        // Drawn before the face and the hair so that both overlap the buns. The odd indices from 6
        // up are 7, 9 and 11, so avatars 8, 10 and 12 have buns, while 7, 9 and 11 wear glasses.
        if (i >= 6 && i % 2 == 1)  // buns
            for (int s = -1; s <= 1; s += 2) {
                ellipsePath(cr, cx + s * r * 0.42, cy - r * 0.45, r * 0.2, r * 0.2);
                fillShape(cr, hairColour.lighter(0.2), hairColour, cy - r, cy, 2.5);
            }
        // Adding i / 4 shifts the skin by one for each group of four, so the sequence is 0 1 2 3,
        // then 1 2 3 0, then 2 3 0 1.
        Rgb skin = Rgb::hex(skins[(i + i / 4) % 4]);
        ellipsePath(cr, cx, cy + r * 0.05, r * 0.5, r * 0.52);
        fillRound(cr, skin.lighter(0.3), skin, cx, cy, r * 0.5, 2.5);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy - r * 0.05, r * 0.53, M_PI * 1.05, M_PI * 1.95);
        // The extra point slants the lower edge of the hair: down to the right when i % 3 is 0,
        // down to the left when it is 1, and level when it is 2. The eyes are drawn afterwards, so
        // the low end cannot cover them.
        if (i % 3 == 0) cairo_line_to(cr, cx + r * 0.5, cy + r * 0.2);
        if (i % 3 == 1) cairo_line_to(cr, cx - r * 0.5, cy + r * 0.2);
        cairo_close_path(cr);
        fillShape(cr, hairColour.lighter(0.2), hairColour, cy - r, cy, 2.5);
        for (int s = -1; s <= 1; s += 2) {
            ellipsePath(cr, cx + s * r * 0.2, cy + r * 0.08, r * 0.07, r * 0.1);
            setColour(cr, outlineColour());
            cairo_fill(cr);
            if (i >= 6 && i % 2 == 0) {  // glasses
                ellipsePath(cr, cx + s * r * 0.2, cy + r * 0.08, r * 0.15, r * 0.15);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            }
        }
        cairo_new_path(cr);
        // From 0.2 to 0.8 pi the arc passes below its centre, which makes a smile. Its colour is
        // still the one set in the eye loop, since neither cairo_fill nor cairo_stroke resets the
        // source.
        cairo_arc(cr, cx, cy + r * 0.2, r * 0.16, 0.2 * M_PI, 0.8 * M_PI);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
}

// Sizes follow the largest circle that fits with 2 pixels to spare, so in a wide box the badge
// stays round and centred.
DrawFn badge(Rgb colour, std::string text) {
    return [colour, text](cairo_t* cr, int w, int h) {
        double r = std::min(w, h) / 2.0 - 2;
        ellipsePath(cr, w / 2.0, h / 2.0, r, r);
        fillRound(cr, colour.lighter(0.4), colour, w / 2.0, h / 2.0, r, 2.5);
        drawText(cr, text, w / 2.0, h / 2.0, r * 1.1, hue::white(), colour.darker(0.5), 1.5,
                 r * 1.7);
    };
}

}  // namespace assetgen
