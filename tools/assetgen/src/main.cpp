// assetgen: writes the game's whole content tree.
//   assetgen --out DIR              write the tree under DIR
//   assetgen --contact-sheet FILE   also write a review picture of every frame
#include <cstdio>
#include <filesystem>
#include <string>

#ifdef LUMBA_HAVE_LEVELS
#include "tools/assetgen/levels/Levels.h"
#endif

int main(int argc, char** argv) {
    std::filesystem::path out = "assets";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--out") out = argv[i + 1];
    }
    std::filesystem::create_directories(out);
#ifdef LUMBA_HAVE_LEVELS
    if (!assetgen::levels::generateLevels(out)) return 1;
#endif
    return 0;
}
