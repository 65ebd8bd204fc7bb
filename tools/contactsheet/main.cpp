// contactsheet LIST OUT.png [--columns N] [--font FILE]
//
// Draws the pictures of a shot list (tools/contactsheet/ContactSheet.h) as
// one PNG of labelled thumbnails. Relative picture files are read from the
// list's folder. Exit 0 when every picture was drawn, 1 when some could not
// be read (the sheet is still written, with those tiles marked) or the sheet
// cannot be written, 2 for a bad command line.

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/contactsheet/ContactSheet.h"

namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

int usage(const char* why) {
    std::fprintf(stderr,
                 "contactsheet: %s\n"
                 "usage: contactsheet LIST OUT.png [--columns N] [--font FILE]\n",
                 why);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    contactsheet::Layout layout;
    std::string font = kDefaultFont;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--columns" && i + 1 < argc) {
            const std::string v = argv[++i];
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), layout.columns);
            if (ec != std::errc() || end != v.data() + v.size() || layout.columns < 1 ||
                layout.columns > 64)
                return usage("--columns needs a number from 1 to 64");
        } else if (a == "--font" && i + 1 < argc) {
            font = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            return usage(("unknown option " + a).c_str());
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) return usage("needs a shot list and an output file");

    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "contactsheet: cannot read %s\n", files[0].c_str());
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto entries = contactsheet::parseShotList(text.str());
    const std::string baseDir = std::filesystem::path(files[0]).parent_path().string();

    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "contactsheet: %s\n", SDL_GetError());
        return 1;
    }
    contactsheet::Sheet sheet = contactsheet::makeSheet(entries, baseDir, font, layout);
    int code = sheet.problems.empty() ? 0 : 1;
    for (const std::string& p : sheet.problems)
        std::fprintf(stderr, "contactsheet: %s\n", p.c_str());
    if (!sheet.surface || IMG_SavePNG(sheet.surface, files[1].c_str()) != 0) {
        std::fprintf(stderr, "contactsheet: cannot write %s: %s\n", files[1].c_str(),
                     IMG_GetError());
        code = 1;
    }
    if (sheet.surface) SDL_FreeSurface(sheet.surface);
    SDL_Quit();
    return code;
}
