// Drawing helpers shared by every picture of the generator: colours, paths,
// the house style (flat fill, soft vertical gradient, dark outline, gloss) and
// text in the CJK font. All sizes are pixels; y grows downwards (Cairo).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
    static Rgb hex(uint32_t v, double alpha = 1.0) {
        return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, alpha};
    }
    Rgb lighter(double k) const { return {r + (1 - r) * k, g + (1 - g) * k, b + (1 - b) * k, a}; }
    Rgb darker(double k) const { return {r * (1 - k), g * (1 - k), b * (1 - k), a}; }
    Rgb withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

/** The outline colour of the house style (a warm near-black). */
inline Rgb outlineColour() {
    return Rgb::hex(0x2b1d14);
}

void setColour(cairo_t* cr, const Rgb& c);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points,
              double rotationDeg = -90);

/** Fills the current path with a vertical gradient from top to bottom colour (between y0 and
 * y1) and strokes it with the outline; the path is consumed. */
void fillShape(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1,
               double outlineWidth, const Rgb& outline = outlineColour());
/** Radial fill (light centre) for round shapes; the path is consumed. */
void fillRound(cairo_t* cr, const Rgb& centre, const Rgb& edge, double cx, double cy, double r,
               double outlineWidth, const Rgb& outline = outlineColour());
/** A soft white highlight over the upper part of a rounded box. */
void gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha = 0.35);

/** Draws text centred on (cx, cy) in the CJK font, shrunk to fit maxWidth (0: no limit),
 * filled with fill and outlined with outline (outlineWidth 0: none). */
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
              const Rgb& fill, const Rgb& outline, double outlineWidth, double maxWidth = 0,
              bool bold = true);
/** Width of text at the given size in the CJK font. */
double textWidth(cairo_t* cr, const std::string& text, double size, bool bold = true);

/** Deterministic pseudo-random numbers for decoration (never the wall clock). */
class Rng {
public:
    explicit Rng(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    /** Uniform in [lo, hi). */
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() % 1000000) / 1e6; }

private:
    uint32_t state_;
};

}  // namespace assetgen
