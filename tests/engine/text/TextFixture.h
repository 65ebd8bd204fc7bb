#pragma once
// A tiny bitmap font and character map written by the tests.
//
// Font "tiny.fnt": lineHeight 10, base 8, one 32x16 page "tiny.png".
//   'A' (0,0,6,8)  xoffset 1 yoffset 2 xadvance 7
//   'B' (8,0,5,7)  xoffset 0 yoffset 3 xadvance 6
//   ' '            xadvance 4 (no picture)
//   kerning A,B = -2
// The page is opaque white where glyphs are.
// Char map "digits.png": 40x20, cells 10x10, start '0' -> '0'..'7'; every cell
// is opaque white.

#include <fstream>
#include <string>

#include "tests/engine/render/PngFixture.h"

namespace fixture {

inline bool writeTinyFont(const std::string& dir) {
    std::ofstream(dir + "/tiny.fnt")
        << "info face=\"tiny\" size=10 bold=0\n"
           "common lineHeight=10 base=8 scaleW=32 scaleH=16 pages=1 packed=0\n"
           "page id=0 file=\"tiny.png\"\n"
           "chars count=3\n"
           "char id=65 x=0 y=0 width=6 height=8 xoffset=1 yoffset=2 xadvance=7 page=0 chnl=15\n"
           "char id=66 x=8 y=0 width=5 height=7 xoffset=0 yoffset=3 xadvance=6 page=0 chnl=15\n"
           "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=4 page=0 chnl=15\n"
           "char id=bad x=0\n"
           "kernings count=1\n"
           "kerning first=65 second=66 amount=-2\n";
    return writePng(dir + "/tiny.png", 32, 16, [](int x, int y) {
        bool glyph = (x < 6 && y < 8) || (x >= 8 && x < 13 && y < 7);
        return glyph ? eng::Color4B{255, 255, 255, 255} : eng::Color4B{0, 0, 0, 0};
    });
}

inline bool writeDigits(const std::string& dir) {
    return writePng(dir + "/digits.png", 40, 20, [](int, int) {
        return eng::Color4B{255, 255, 255, 255};
    });
}

}  // namespace fixture
