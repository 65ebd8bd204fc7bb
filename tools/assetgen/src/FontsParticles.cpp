// Bitmap fonts (.fnt + page picture), character-map font pictures (ten cells,
// "0" to "9", left to right) and the particle systems.
#include <cmath>
#include <sstream>

#include "tools/assetgen/src/Catalogue.h"
#include "tools/assetgen/src/Painters.h"

namespace assetgen {

namespace {

struct FontStyle {
    Rgb fill, outline;
    double size;
};

// These 95 characters fill five full rows of 16 and 15 cells of a sixth.
constexpr int kFirstChar = 32, kLastChar = 126, kColumns = 16;

// Cell size of a bitmap-font page: every printable ASCII character in a fixed grid.
void cellSize(const FontStyle& s, int& cw, int& ch) {
    // Both dimensions round up before the margin is added. Size 34 gives 26 + 6 = 32 wide and 43 +
    // 4 = 47 high; size 30 gives 29 by 42.
    cw = static_cast<int>(std::ceil(s.size * 0.75)) + 6;
    ch = static_cast<int>(std::ceil(s.size * 1.25)) + 4;
}

// Returns a painter for the whole page. It takes the grid from the style rather than from the
// picture size it is handed, so the picture must be registered with the dimensions that cellSize()
// implies. The style is captured by value because the painter runs after this function has
// returned.
DrawFn fontPage(FontStyle s) {
    return [s](cairo_t* cr, int, int) {
        int cw, ch;
        cellSize(s, cw, ch);
        for (int c = kFirstChar; c <= kLastChar; ++c) {
            int i = c - kFirstChar;
            std::string t(1, static_cast<char>(c));
            // Integer division and remainder pick the cell, and the text is placed at its centre.
            // At size 34, 'A' (65) has index 33, so it sits in column 1, row 2, with its centre at
            // x = 48, y = 117.5.
            drawText(cr, t, (i % kColumns) * cw + cw / 2.0, (i / kColumns) * ch + ch / 2.0, s.size,
                     s.fill, s.outline, 2.5, cw - 2);
        }
    };
}

// Writes the text description that goes with fontPage(). Both walk the same character range with
// the same column count and cellSize(), which keeps each rectangle listed here over the glyph
// painted there; a change to the grid has to reach both.
std::string fontDescription(const std::string& face, const std::string& page, FontStyle s) {
    int cw, ch;
    cellSize(s, cw, ch);
    int rows = (kLastChar - kFirstChar) / kColumns + 1;
    std::ostringstream o;
    o << "info face=\"" << face << "\" size=" << static_cast<int>(s.size)
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
         "spacing=1,1\n";
    // The baseline is 78% of the cell height, truncated: 36 for a 47-pixel cell. The scale values
    // must equal the page picture's size, as bitmapFont() computes it from the same formula.
    o << "common lineHeight=" << ch << " base=" << static_cast<int>(ch * 0.78)
      << " scaleW=" << cw * kColumns << " scaleH=" << ch * rows << " pages=1 packed=0\n";
    o << "page id=0 file=\"" << page << "\"\n";
    o << "chars count=" << (kLastChar - kFirstChar + 1) << "\n";
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        int i = c - kFirstChar;
        // All digits share one advance, so numbers of equal length have equal width. For a
        // 32-pixel cell, digits advance 26, a space 16 and everything else 24.
        int advance = (c >= '0' && c <= '9') ? cw - 6 : (c == ' ' ? cw / 2 : cw - 8);
        // The rectangle covers the full cell although the advance is narrower. The negative
        // xoffset moves the cell left by half the difference, keeping the glyph centred in its
        // advance: a digit in a 32-pixel cell gets -(32 - 26) / 2 = -3.
        o << "char id=" << c << " x=" << (i % kColumns) * cw << " y=" << (i / kColumns) * ch
          << " width=" << cw << " height=" << ch << " xoffset=" << -(cw - advance) / 2
          << " yoffset=0 xadvance=" << advance << " page=0 chnl=15\n";
    }
    o << "kernings count=0\n";
    return o.str();
}

// Registers the page picture and its description as a pair from one style, so their grids agree.
// The last four characters of fnt are dropped without a check, so the path must end in a
// four-character extension such as ".fnt".
void bitmapFont(Content& c, const std::string& fnt, const std::string& face, FontStyle s) {
    std::string page = fnt.substr(0, fnt.size() - 4) + ".png";
    int cw, ch;
    cellSize(s, cw, ch);
    int rows = (kLastChar - kFirstChar) / kColumns + 1;
    // At size 34 the page is 32 * 16 = 512 by 47 * 6 = 282 pixels.
    c.picture(page, cw * kColumns, ch * rows, fontPage(s));
    // The description names its page without the directory, so "fonts/number.png" becomes
    // "number.png". With no slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string pageName = page.substr(page.rfind('/') + 1);
    // Copies are captured because the text is built only when the registry's byte function is
    // called, after these locals are gone.
    c.data(fnt, "font", [face, pageName, s] { return fontDescription(face, pageName, s); });
}

// A character map: digits 0-9 in cells of cw x ch.
void charMap(Content& c, const std::string& path, int cw, int ch, Rgb fill, Rgb outline) {
    c.picture(path, cw * 10, ch, [cw, ch, fill, outline](cairo_t* cr, int, int) {
        // Digit d is centred at d * cw + cw / 2, so with 22-pixel cells the 3 lands at x = 77.
        // Text size and outline follow the cell height: 29 gives about 26.7 and 2.07. The
        // outline's floor of 1 takes over only below a height of 14.
        for (int d = 0; d < 10; ++d)
            drawText(cr, std::to_string(d), d * cw + cw / 2.0, ch / 2.0, ch * 0.92, fill, outline,
                     std::max(1.0, ch / 14.0), cw - 1);
    });
}

// Builds a property list with the texture first and then the pairs in the order given. The element
// type is inferred from how each value is spelled. Keys and values are written unescaped, so they
// must already be valid XML text.
std::string particlePlist(const std::string& texture,
                          std::initializer_list<std::pair<const char*, std::string>> values) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    o << "  <key>texture</key><string>" << texture << "</string>\n";
    for (const auto& [k, v] : values) {
        o << "  <key>" << k << "</key>";
        // The order of these tests matters: "true" also starts with a letter and would otherwise
        // become a string. "free" and "{1,0.9,0.4,1}" become strings, "120" an integer and "-1.0"
        // a real. Values must not be empty, since front() reads the first character.
        if (v == "true" || v == "false")
            o << "<" << v << "/>";
        else if (v.front() == '{' || std::isalpha(static_cast<unsigned char>(v.front())))
            o << "<string>" << v << "</string>";
        else if (v.find('.') == std::string::npos)
            o << "<integer>" << v << "</integer>";
        else
            o << "<real>" << v << "</real>";
        o << "\n";
    }
    o << "</dict>\n</plist>\n";
    return o.str();
}

// Paints a round glow that goes from opaque white at the centre to the given colour at 30% of the
// radius, then fades to transparent at the edge. In a 32-pixel picture the radius is 16 and the
// colour stop lies 4.8 pixels out.
DrawFn softDot(Rgb colour) {
    return [colour](cairo_t* cr, int w, int h) {
        cairo_pattern_t* p =
            cairo_pattern_create_radial(w / 2.0, h / 2.0, 0, w / 2.0, h / 2.0, w / 2.0);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.3, colour.r, colour.g, colour.b, 0.8);
        // The outer stop keeps the same colour, so only opacity changes towards the rim. Cairo
        // extends a gradient's last stop outwards by default, which leaves the picture's corners
        // transparent.
        cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, p);
        cairo_paint(cr);
        // The context holds its own reference to the source, so this releases only the one
        // obtained at creation.
        cairo_pattern_destroy(p);
    };
}

}  // namespace

// Registers the fonts, digit strips and particle files; drawing and text building wait until the
// stored functions are called. Every picture path here must be unique across the registry, because
// picture() throws on a repeat.
void describeFontsAndParticles(Content& c) {
    bitmapFont(c, "fonts/number.fnt", "number", {hue::white(), outlineColour(), 34});
    bitmapFont(c, "fonts/myfont.fnt", "myfont", {hue::yellow(), outlineColour(), 30});

    const Rgb dark = outlineColour();
    // The results' figures sit on cream panels: dark digits with a light rim read there.
    charMap(c, "fonts/img_font10.png", 22, 29, Rgb::hex(0x4a2a12), hue::white());
    // The registered picture is ten cells wide, here 410 by 52 pixels.
    charMap(c, "fonts/img2_font1.png", 41, 52, hue::yellow(), dark);
    charMap(c, "fonts/dayw.png", 15, 20, hue::white(), dark);
    charMap(c, "fonts/f.png", 13, 15, hue::white(), dark);
    charMap(c, "fonts/dv.png", 46, 60, hue::white(), Rgb::hex(0x8a4a1a));
    charMap(c, "fonts/erwen1.png", 23, 28, hue::white(), dark);
    charMap(c, "fonts/wzt.png", 41, 53, hue::yellow(), dark);
    charMap(c, "ui/task/gvd.png", 15, 19, hue::green(), dark);
    charMap(c, "ui/rank/rank_num.png", 32, 39, Rgb::hex(0xffe8a0), dark);
    charMap(c, "ui/rank/jlwz.png", 41, 52, hue::yellow(), dark);
    // Points that float up from a destroyed obstacle.
    charMap(c, "fonts/font_dc.png", 40, 54, Rgb::hex(0xdfe8ff), dark);
    charMap(c, "fonts/font_brid.png", 40, 54, Rgb::hex(0xb0a8ff), dark);
    charMap(c, "fonts/font_fq.png", 40, 54, Rgb::hex(0xff8a6a), dark);
    charMap(c, "fonts/font_srh.png", 40, 54, Rgb::hex(0xff8ad0), dark);
    charMap(c, "fonts/font_wawa.png", 40, 54, Rgb::hex(0x8ad8ff), dark);
    charMap(c, "fonts/font_st.png", 40, 54, Rgb::hex(0xe0d8d0), dark);
    c.picture("fonts/1.png", 18, 28, icon(Icon::Slash));

    // Particles: the exit portal sparkles and the pet's missile trail.
    c.picture("lizi/csm.png", 32, 32, softDot(Rgb::hex(0xb07aff)));
    c.data("lizi/csm.plist", "particle", [] {
        // Decimal points decide the element type: "60.0" is written as a real, while "60" would
        // become an integer. The texture is named without a directory, matching the picture
        // registered beside the plist.
        return particlePlist("csm.png", {{"maxParticles", "120"},
                                         {"duration", "-1.0"},
                                         {"emissionRate", "60.0"},
                                         {"life", "1.6"},
                                         {"lifeVar", "0.4"},
                                         {"speed", "60.0"},
                                         {"speedVar", "20.0"},
                                         {"angle", "90.0"},
                                         {"angleVar", "180.0"},
                                         {"gravityX", "0.0"},
                                         {"gravityY", "20.0"},
                                         {"positionVarX", "60.0"},
                                         {"positionVarY", "90.0"},
                                         {"startSize", "28.0"},
                                         {"startSizeVar", "8.0"},
                                         {"endSize", "6.0"},
                                         {"startSpin", "0.0"},
                                         {"endSpin", "180.0"},
                                         {"startColor", "{0.8,0.6,1,1}"},
                                         {"startColorVar", "{0.2,0.2,0,0}"},
                                         {"endColor", "{0.5,0.9,1,0}"},
                                         {"additive", "true"},
                                         {"positionType", "free"}});
    });
    c.picture("lizi/zdjlizi.png", 32, 32, softDot(Rgb::hex(0xffa030)));
    c.data("lizi/zdjlizi.plist", "particle", [] {
        // emissionRate times the longest life, 120 * (0.4 + 0.1), comes to 60, below the
        // maxParticles of 80; keep that relation in mind when changing any of them.
        return particlePlist("zdjlizi.png", {{"maxParticles", "80"},
                                             {"duration", "-1.0"},
                                             {"emissionRate", "120.0"},
                                             {"life", "0.4"},
                                             {"lifeVar", "0.1"},
                                             {"speed", "40.0"},
                                             {"speedVar", "20.0"},
                                             {"angle", "180.0"},
                                             {"angleVar", "20.0"},
                                             {"gravityX", "0.0"},
                                             {"gravityY", "0.0"},
                                             {"positionVarX", "4.0"},
                                             {"positionVarY", "4.0"},
                                             {"startSize", "30.0"},
                                             {"startSizeVar", "6.0"},
                                             {"endSize", "4.0"},
                                             {"startSpin", "0.0"},
                                             {"endSpin", "0.0"},
                                             {"startColor", "{1,0.9,0.4,1}"},
                                             {"startColorVar", "{0,0.1,0.1,0}"},
                                             {"endColor", "{1,0.2,0,0}"},
                                             {"additive", "true"},
                                             {"positionType", "free"}});
    });
}

}  // namespace assetgen
