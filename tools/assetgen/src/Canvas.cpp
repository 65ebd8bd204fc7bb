/*
 * Wraps Cairo in small path builders and fill routines that painters combine: a builder leaves a
 * path on the context, then a fill routine paints it, strokes the outline if one is asked for, and
 * uses the path up. Text measuring and drawing share one font selection, so a measured width
 * matches what is drawn at that size. The two shape fills leave their last colour and line
 * settings on the context, while gloss and the text routines restore the state when they finish.
 */
#include "tools/assetgen/src/Canvas.h"

#include <cmath>

namespace assetgen {

namespace {
const char* kFontFamily = "WenQuanYi Micro Hei";
}

void setColour(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Half the shorter side is the largest radius at which corners don't overlap. A box 13 x 25
    // asked for radius 9 gets 6.5, which makes it a capsule.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The scale applies only while the points are added, so an outline stroked later keeps an even
    // width. Neither radius may be 0, as Cairo rejects a zero scale.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Corners alternate between outer and inner radius, 180 / points degrees apart: 5 points
        // give 10 corners at 36 degrees. With y downwards, the default -90 puts the first tip at
        // the top.
        double a = rotationDeg * M_PI / 180 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void fillShape(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1,
               double outlineWidth, const Rgb& outline) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    if (outlineWidth > 0) {
        cairo_fill_preserve(cr);
        // The context holds its own reference to the pattern, so dropping this one before the
        // stroke is fine.
        cairo_pattern_destroy(p);
        setColour(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void fillRound(cairo_t* cr, const Rgb& centre, const Rgb& edge, double cx, double cy, double r,
               double outlineWidth, const Rgb& outline) {
    // The small inner circle sits up and to the left of the centre, so the light seems to come
    // from there.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, centre.r, centre.g, centre.b, centre.a);
    cairo_pattern_add_color_stop_rgba(p, 1, edge.r, edge.g, edge.b, edge.a);
    cairo_set_source(cr, p);
    if (outlineWidth > 0) {
        cairo_fill_preserve(cr);
        setColour(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    cairo_pattern_destroy(p);
}

void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    cairo_save(cr);
    roundRectPath(cr, x + w * 0.08, y + h * 0.08, w * 0.84, h * 0.42, r * 0.8);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

namespace {
void selectFont(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}
}  // namespace

double textWidth(cairo_t* cr, const std::string& text, double size, bool bold) {
    cairo_save(cr);
    selectFont(cr, size, bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_restore(cr);
    return ext.x_advance;
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
              const Rgb& fill, const Rgb& outline, double outlineWidth, double maxWidth,
              bool bold) {
    if (text.empty()) return;
    cairo_save(cr);
    if (maxWidth > 0) {
        double w = textWidth(cr, text, size, bold) + outlineWidth;
        // With w = 300 and a limit of 200, size 30 becomes 20.
        if (w > maxWidth) size *= maxWidth / w;
    }
    selectFont(cr, size, bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_font_extents_t fext;
    cairo_font_extents(cr, &fext);
    double x = cx - ext.x_advance / 2;
    // Centres the font's line height rather than the glyphs: ascent 30 and descent 10 put the
    // baseline 10 below cy.
    double y = cy + (fext.ascent - fext.descent) / 2;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (outlineWidth > 0) {
        setColour(cr, outline);
        // Half of the stroke lies inside the glyph and is covered by the fill, so the width is
        // doubled to leave outlineWidth showing outside.
        cairo_set_line_width(cr, outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
