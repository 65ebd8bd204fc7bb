// assetgen: writes the game's whole content tree.
//   assetgen --out DIR               write the tree under DIR
//   assetgen --contact-sheet FILE    write a review picture of every frame and armature pose
//   assetgen --write-manifest FILE   write the list of every file and frame
//   assetgen --threads N             worker threads (default: hardware threads)
//   assetgen --level-figures         print the human figures of every stage and endless sequence
//   assetgen --icons DIR             write the program's icon as DIR/NxN/apps/NAME.png
//   assetgen --icon-name NAME        the icon's file name (default: lumba)
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "tools/assetgen/src/AppIcon.h"
#include "tools/assetgen/src/Backgrounds.h"
#include "tools/assetgen/src/Content.h"
#include "tools/assetgen/src/Writer.h"

#ifdef LUMBA_HAVE_LEVELS
#include "tools/assetgen/levels/Levels.h"
#endif

int main(int argc, char** argv) {
    std::filesystem::path out, sheet, manifest, icons;
    std::string iconName = "lumba";
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        bool hasValue = i + 1 < argc;
        if (flag == "--out" && hasValue)
            out = argv[++i];
        else if (flag == "--contact-sheet" && hasValue)
            sheet = argv[++i];
        else if (flag == "--write-manifest" && hasValue)
            manifest = argv[++i];
        else if (flag == "--icons" && hasValue)
            icons = argv[++i];
        else if (flag == "--icon-name" && hasValue)
            iconName = argv[++i];
        else if (flag == "--threads" && hasValue)
            threads = std::max(1, std::atoi(argv[++i]));
#ifdef LUMBA_HAVE_LEVELS
        else if (flag == "--level-figures") {
            std::fputs(assetgen::levels::humanFiguresTable().c_str(), stdout);
            return 0;
        }
#endif
        else {
            std::fprintf(
                stderr,
                "usage: assetgen [--out DIR] [--contact-sheet FILE] [--write-manifest "
                "FILE] [--icons DIR] [--icon-name NAME] [--threads N] [--level-figures]\n");
            return 2;
        }
    }
    if (!icons.empty() && !assetgen::writeAppIcons(icons, iconName)) return 1;
    if (out.empty() && sheet.empty() && manifest.empty() && !icons.empty()) return 0;
    assetgen::Content content;
    try {
        assetgen::describeAll(content);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: %s\n", e.what());
        return 1;
    }
    if (!manifest.empty() && !assetgen::saveBytes(manifest, assetgen::manifestText(content))) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", manifest.c_str());
        return 1;
    }
    if (!sheet.empty()) {
        if (!assetgen::writeContactSheet(content, sheet)) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", sheet.c_str());
            return 1;
        }
        auto poses = sheet;
        poses.replace_filename(sheet.stem().string() + "_armatures.png");
        assetgen::writeContactSheet(content, poses, true);
        // One picture per background theme, composed as the run shows it, next to the sheet.
        for (int theme = 1; theme <= 4; ++theme) {
            cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1280, 720);
            cairo_t* cr = cairo_create(s);
            assetgen::drawThemePreview(content, cr, theme, 900);
            cairo_destroy(cr);
            auto file = sheet;
            file.replace_filename(sheet.stem().string() + "_theme" + std::to_string(theme) +
                                  ".png");
            assetgen::savePicture(s, file);
            cairo_surface_destroy(s);
        }
    }
    if (!out.empty()) {
        if (!assetgen::writeContent(content, out, threads)) return 1;
#ifdef LUMBA_HAVE_LEVELS
        if (!assetgen::levels::generateLevels(out)) return 1;
#endif
    }
    return 0;
}
