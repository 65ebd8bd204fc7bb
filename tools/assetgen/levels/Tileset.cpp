/*
 * Paints one theme's tile picture with cairo and saves it as a PNG. writeTileset() picks a
 * palette, then draws the ground, platform, bridge and portal tiles onto one image; tileAt() turns
 * an id into its place there, so the ids and the picture share one layout. The helpers work on the
 * cairo context's current path, source and clip. Filling, stroking and clipping use up the path,
 * so a shape needed twice is copied or drawn again. Grid cells with no tile stay transparent.
 */
#include "tools/assetgen/levels/Tileset.h"

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace assetgen::levels {

namespace {

struct Colour {
    double r, g, b;
};

// Takes 0xRRGGBB and scales each byte to cairo's 0 to 1 range: 0x8a5a32 gives red 138 / 255, about
// 0.54.
Colour hex(uint32_t v) {
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}
Colour mix(Colour a, Colour b, double k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k};
}

// The palettes shared with the backgrounds (ground, ground top, outline).
struct Palette {
    Colour ground, top, outline;
};

Palette palette(Theme theme) {
    switch (theme) {
        case Theme::Meadow:
            return {hex(0x8a5a32), hex(0x6cc04a), hex(0x2b1d14)};
        case Theme::Desert:
            return {hex(0xb4763c), hex(0xe8c068), hex(0x3a2212)};
        case Theme::Snow:
            return {hex(0x6a7a9a), hex(0xf0f6ff), hex(0x1c2238)};
        case Theme::Bonus:
            return {hex(0x5a3a8a), hex(0xffd84a), hex(0x1a0c2a)};
    }
    // Reached only by a value outside the enumerators; it gets the Meadow colours.
    return {hex(0x8a5a32), hex(0x6cc04a), hex(0x2b1d14)};
}

constexpr double T = kTileSize;
constexpr double kOutline = 3.0;

void set(cairo_t* cr, Colour c, double a = 1.0) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

// Fills the current path, so the caller must set one first, and leaves the path empty and the
// gradient as the source. The pattern can be destroyed here because the context holds its own
// reference.
void verticalGradient(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Earth: a soft gradient with a few pebbles, placed so that tiles repeat seamlessly.
void earth(cairo_t* cr, double x, double y, const Palette& p, int variant) {
    cairo_rectangle(cr, x, y, T, T);
    verticalGradient(cr, y, y + T, p.ground, mix(p.ground, p.outline, 0.18));
    set(cr, mix(p.ground, p.outline, 0.3));
    const double px[3] = {9, 27, 17};
    const double py[3] = {12, 22, 33};
    for (int i = 0; i < 3; ++i) {
        // The variant rotates the x positions, so TopLeft, Top and TopRight differ: variant 2 puts
        // pebbles at (17, 12), (9, 22) and (27, 33). With radii up to 3.5 they stay inside the
        // tile and no seam cuts them.
        cairo_arc(cr, x + px[(i + variant) % 3], y + py[i], 2.5 + i % 2, 0, 2 * M_PI);
        cairo_fill(cr);
    }
}

// The top band (grass, sand, snow) with its outline along the top edge.
void topBand(cairo_t* cr, double x, double y, double w, const Palette& p) {
    const double band = 14;
    cairo_rectangle(cr, x, y, w, band);
    verticalGradient(cr, y, y + band, p.top, mix(p.top, p.outline, 0.15));
    // Scalloped lower edge of the band.
    set(cr, mix(p.top, p.outline, 0.15));
    // Half circles of radius 5 every 10 px: a 40 px tile gets four, at 5, 15, 25 and 35, so the
    // scallops meet at its edges.
    for (double bx = x + 5; bx < x + w; bx += 10) {
        cairo_arc(cr, bx, y + band, 5, 0, M_PI);
        cairo_fill(cr);
    }
    set(cr, {1, 1, 1}, 0.35);  // highlight
    cairo_rectangle(cr, x, y + 3, w, 3);
    cairo_fill(cr);
    set(cr, p.outline);
    cairo_set_line_width(cr, kOutline);
    // Moved in by half the line width, so the whole 3 px stroke lies inside the tile instead of
    // being cut in half by the clip.
    cairo_move_to(cr, x, y + kOutline / 2);
    cairo_line_to(cr, x + w, y + kOutline / 2);
    cairo_stroke(cr);
}

void sideOutline(cairo_t* cr, double x, double y, bool left, const Palette& p) {
    set(cr, p.outline);
    cairo_set_line_width(cr, kOutline);
    const double lx = left ? x + kOutline / 2 : x + T - kOutline / 2;
    cairo_move_to(cr, lx, y);
    cairo_line_to(cr, lx, y + T);
    cairo_stroke(cr);
}

// Ids count from 1 along the rows: id 10 has index 9, so column 1, row 1, at (40, 40).
void tileAt(int id, double& x, double& y) {
    const int index = id - 1;
    x = (index % kTilesetCols) * T;
    y = static_cast<double>(index / kTilesetCols) * T;
}

void groundTile(cairo_t* cr, TileId id, const Palette& p) {
    double x, y;
    tileAt(static_cast<int>(id), x, y);
    // The clip keeps the tile's drawing out of its neighbours; restoring the state removes it.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, T, T);
    cairo_clip(cr);
    earth(cr, x, y, p, static_cast<int>(id));
    const bool top = id == TileId::TopLeft || id == TileId::Top || id == TileId::TopRight;
    if (top) topBand(cr, x, y, T, p);
    if (id == TileId::TopLeft || id == TileId::FillLeft) sideOutline(cr, x, y, true, p);
    if (id == TileId::TopRight || id == TileId::FillRight) sideOutline(cr, x, y, false, p);
    cairo_restore(cr);
}

void platformTile(cairo_t* cr, TileId id, const Palette& p) {
    double x, y;
    tileAt(static_cast<int>(id), x, y);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, T, T);
    cairo_clip(cr);
    const bool left = id == TileId::PlatformLeft;
    const bool right = id == TileId::PlatformRight;
    // Open ends reach 10 px past the tile, which puts their rounded corners outside the clip. The
    // middle tile therefore shows straight edges that join its neighbours.
    const double x0 = left ? x + 2 : x - 10;
    const double x1 = right ? x + T - 2 : x + T + 10;
    const double r = 10;
    // A slab with rounded ends.
    cairo_new_path(cr);
    // cairo_arc joins each corner to the previous one with a straight line, which makes the slab's
    // sides.
    cairo_arc(cr, x0 + r, y + 2 + r, r, M_PI, 1.5 * M_PI);
    cairo_arc(cr, x1 - r, y + 2 + r, r, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cr, x1 - r, y + T - 4 - r, r, 0, 0.5 * M_PI);
    cairo_arc(cr, x0 + r, y + T - 4 - r, r, 0.5 * M_PI, M_PI);
    cairo_close_path(cr);
    // Kept because the fill clears the path, and the same shape is needed as a clip and as an
    // outline.
    cairo_path_t* slab = cairo_copy_path(cr);
    verticalGradient(cr, y, y + T, p.ground, mix(p.ground, p.outline, 0.25));
    cairo_append_path(cr, slab);
    cairo_clip(cr);
    topBand(cr, x0, y + 2, x1 - x0, p);
    // A clip can only shrink, so the slab clip is dropped to let the outline's outer half show.
    // That drops the tile clip too, which is why it is set again.
    cairo_reset_clip(cr);
    cairo_rectangle(cr, x, y, T, T);
    cairo_clip(cr);
    cairo_append_path(cr, slab);
    set(cr, p.outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    cairo_path_destroy(slab);
    cairo_restore(cr);
}

void bridgeTile(cairo_t* cr, const Palette& p) {
    double x, y;
    tileAt(static_cast<int>(TileId::Bridge), x, y);
    const Colour wood = hex(0xb07a44);
    // Rope along the top, plank below.
    set(cr, p.outline);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x, y + 4);
    cairo_curve_to(cr, x + 13, y + 9, x + 27, y + 9, x + T, y + 4);
    cairo_stroke(cr);
    cairo_rectangle(cr, x + 2, y + 8, T - 4, 14);
    verticalGradient(cr, y + 8, y + 22, wood.r > 0 ? mix(wood, {1, 1, 1}, 0.2) : wood, wood);
    cairo_rectangle(cr, x + 2, y + 8, T - 4, 14);
    set(cr, p.outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, x + T / 2, y + 8);
    cairo_line_to(cr, x + T / 2, y + 22);
    cairo_stroke(cr);
}

// The exit portal: a stone arch around a glowing swirl, 120 x 160 px.
void portal(cairo_t* cr, const Palette& p) {
    double x, y;
    tileAt(portalTile(0, 0), x, y);
    const double w = kPortalCols * T;
    const double h = kPortalRows * T;
    const double cx = x + w / 2;
    const double cy = y + h * 0.48;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Glow.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 4, cx, cy, 50);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.5, 0.55, 0.85, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.35, 0.3, 0.9, 0.9);
    cairo_new_path(cr);
    // The foot of the opening lies farther from the centre than the gradient's 50 px radius; there
    // cairo continues the last colour stop.
    cairo_arc(cr, cx, y + 58, 40, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 40, y + h - 10);
    cairo_line_to(cr, cx - 40, y + h - 10);
    cairo_close_path(cr);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    // Swirl.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 3; ++i) {
        cairo_new_path(cr);
        // Each arc sweeps 3.6 radians, a little over half a circle, with radii 10, 19 and 28, so
        // the swirl stays within the 40 px half-width of the opening.
        cairo_arc(cr, cx, cy + 10, 10 + 9 * i, i * 2.1, i * 2.1 + 3.6);
        cairo_stroke(cr);
    }
    // Arch.
    const Colour stone = mix(p.ground, {1, 1, 1}, 0.35);
    cairo_new_path(cr);
    cairo_arc(cr, cx, y + 58, 54, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 54, y + h - 2);
    cairo_line_to(cr, cx + 40, y + h - 2);
    cairo_line_to(cr, cx + 40, y + 58);
    // Runs the inner arc backwards over the top. Plain cairo_arc would go on from 2 pi to 3 pi,
    // round the bottom of the circle.
    cairo_arc_negative(cr, cx, y + 58, 40, 2 * M_PI, M_PI);
    cairo_line_to(cr, cx - 40, y + h - 2);
    cairo_line_to(cr, cx - 54, y + h - 2);
    cairo_close_path(cr);
    cairo_path_t* arch = cairo_copy_path(cr);
    verticalGradient(cr, y, y + h, stone, mix(stone, p.outline, 0.3));
    cairo_append_path(cr, arch);
    set(cr, p.outline);
    cairo_set_line_width(cr, kOutline);
    cairo_stroke(cr);
    cairo_path_destroy(arch);
    // Keystone highlight.
    set(cr, p.top);
    cairo_arc(cr, cx, y + 8, 7, 0, 2 * M_PI);
    cairo_fill_preserve(cr);
    set(cr, p.outline);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

bool writeTileset(Theme theme, const std::filesystem::path& file) {
    const Palette p = palette(theme);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTilesetCols * static_cast<int>(T),
                                   kTilesetRows * static_cast<int>(T));
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    for (TileId id : {TileId::TopLeft, TileId::Top, TileId::TopRight, TileId::FillLeft,
                      TileId::Fill, TileId::FillRight}) {
        groundTile(cr, id, p);
    }
    for (TileId id : {TileId::PlatformLeft, TileId::Platform, TileId::PlatformRight}) {
        platformTile(cr, id, p);
    }
    bridgeTile(cr, p);
    portal(cr, p);
    cairo_destroy(cr);
    std::error_code ec;
    // A failure here shows up as a failed PNG write below, which prints the message.
    std::filesystem::create_directories(file.parent_path(), ec);
    const cairo_status_t status = cairo_surface_write_to_png(surface, file.string().c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "levels: cannot write %s: %s\n", file.string().c_str(),
                     cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace assetgen::levels
