/*
 * Draws the program's icon with vector calls and renders it to a PNG for each size in a fixed
 * list. writeAppIcons makes a fresh Cairo surface per size and runs the function from appIcon on
 * it, so each picture is drawn anew at its own resolution, not scaled down from a larger one. The
 * first file that fails ends the run and leaves the sizes already written in place.
 */
#include "tools/assetgen/src/AppIcon.h"

#include <algorithm>
#include <cstdio>

#include "tools/assetgen/src/Canvas.h"
#include "tools/assetgen/src/Catalogue.h"
#include "tools/assetgen/src/Writer.h"

namespace assetgen {

const std::vector<int>& appIconSizes() {
    static const std::vector<int> sizes{16, 22, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

DrawFn appIcon() {
    return [](cairo_t* cr, int w, int h) {
        // Everything is drawn on a 256-unit square and scaled, so the outlines
        // keep their weight relative to the picture at every size.
        const double side = std::min(w, h);
        cairo_save(cr);
        cairo_translate(cr, (w - side) / 2.0, (h - side) / 2.0);
        cairo_scale(cr, side / 256.0, side / 256.0);
        const double c = 128, r = 120;
        ellipsePath(cr, c, c, r, r);
        fillRound(cr, Rgb::hex(0xffe27a), Rgb::hex(0xf0a818), c, c, r, 6);
        ellipsePath(cr, c, c, r - 14, r - 14);
        fillShape(cr, Rgb::hex(0x8fd8ff), Rgb::hex(0x3a9ae0), c - r, c + r, 4);
        cairo_save(cr);
        // The clip circle is two units smaller than the sky disc (r - 14), which keeps the ground
        // and the speed lines off the disc's outline.
        ellipsePath(cr, c, c, r - 16, r - 16);
        cairo_clip(cr);
        // The ground the hero runs on.
        cairo_rectangle(cr, 0, 188, 256, 80);
        setColour(cr, Rgb::hex(0x5cbf3a));
        cairo_fill(cr);
        cairo_rectangle(cr, 0, 188, 256, 8);
        setColour(cr, Rgb::hex(0x3a8a2a));
        cairo_fill(cr);
        // Speed lines behind him.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 7);
        setColour(cr, Rgb::hex(0xffffff, 0.8));
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, 30 - k * 6, 92 + k * 30);
            cairo_line_to(cr, 78 - k * 6, 92 + k * 30);
        }
        cairo_stroke(cr);
        // Ends the clip before the hero is drawn, so the figure may reach over the badge's rim.
        cairo_restore(cr);
        const double figureHeight = 150;
        // The figure's box starts at y = 190 - 150 = 40 and so ends at 190, two units below the
        // top of the ground at 188.
        cairo_translate(cr, c - figureHeight * 0.35 + 10, 190 - figureHeight);
        characterFigure(0, true)(cr, static_cast<int>(figureHeight * 0.7),
                                 static_cast<int>(figureHeight));
        cairo_restore(cr);
    };
}

bool writeAppIcons(const std::filesystem::path& dir, const std::string& name) {
    const DrawFn draw = appIcon();
    for (int size : appIconSizes()) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
        cairo_t* cr = cairo_create(s);
        draw(cr, size, size);
        cairo_destroy(cr);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = dir / folder / "apps" / (name + ".png");
        const bool wrote = savePicture(s, file);
        // Released before the result is tested, so the early return leaks no surface.
        cairo_surface_destroy(s);
        if (!wrote) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace assetgen
