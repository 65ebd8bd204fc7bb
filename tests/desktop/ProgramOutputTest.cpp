// What the lumba program puts out, looked at: the pictures it draws (headless
// and in a window on SDL's dummy video driver) and the sound a window plays
// (SDL's disk audio driver writes the mixed output to a file).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/render/Texture2D.h"
#include "tests/support/ChildProgram.h"

namespace fs = std::filesystem;

namespace {

class ProgramOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("lumba-output-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }

    /// Runs lumba with `args` (own data folder) and `env` set for it; its exit code.
    int lumba(std::vector<std::string> args, const std::vector<std::string>& env = {}) {
        args.insert(args.begin(), {LUMBA_PROGRAM, "--assets", LUMBA_TEST_ASSET_DIR, "--data-dir",
                                   (dir / "data").string()});
        return testsupport::runChild(args, dir / "output.txt", env);
    }
    std::string output() const { return testsupport::readWholeFile(dir / "output.txt"); }

    /// The picture's size and how many colours it has (a screen that drew nothing has one).
    static size_t colours(const fs::path& png, int& width, int& height) {
        eng::ImageData image;
        std::string error;
        if (!eng::decodeImageFile(png.string(), image, error)) {
            ADD_FAILURE() << png << ": " << error;
            return 0;
        }
        width = image.width;
        height = image.height;
        std::unordered_set<uint32_t> seen;
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
            seen.insert(uint32_t(image.rgba[i]) | uint32_t(image.rgba[i + 1]) << 8 |
                        uint32_t(image.rgba[i + 2]) << 16 | uint32_t(image.rgba[i + 3]) << 24);
        return seen.size();
    }

    fs::path dir;
};

TEST_F(ProgramOutputTest, HeadlessAndWindowedPicturesShowTheScreen) {
    struct Case {
        const char* what;
        fs::path picture;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"headless", dir / "headless.png", {"--headless", "--frames", "30", "--at", "20"}},
        {"window",
         dir / "window.png",
         {"--frames", "60", "--at", "45", "--window", "320x180", "--mute"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("--screenshot");
        args.push_back(c.picture.string());
        ASSERT_EQ(lumba(args), 0) << c.what << "\n" << output();
        int w = 0, h = 0;
        EXPECT_GE(colours(c.picture, w, h), 256u) << c.what << ": the picture is (nearly) blank";
        EXPECT_GT(w, 0) << c.what;
        EXPECT_GT(h, 0) << c.what;
    }
}

TEST_F(ProgramOutputTest, AWindowPlaysTheGamesSound) {
    // Two seconds of the intro with its music, mixed into a file instead of a sound card.
    const fs::path sound = dir / "sound.raw";
    const std::string driver = "SDL_AUDIODRIVER=disk", file = "SDL_DISKAUDIOFILE=" + sound.string();
    ASSERT_EQ(lumba({"--frames", "150", "--window", "320x180"}, {driver, file}), 0) << output();
    std::ifstream in(sound, std::ios::binary);
    ASSERT_TRUE(in) << "nothing was played (no " << sound << ")\n" << output();
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 16-bit stereo at 44.1 kHz: at least half a second's worth, and not all silence.
    EXPECT_GT(bytes.size(), 44100u * 4 / 2) << output();
    size_t loud = 0;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const int16_t sample = int16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        if (sample > 256 || sample < -256) ++loud;
    }
    EXPECT_GT(loud, bytes.size() / 2 / 100) << "the output is (nearly) silent";
}

}  // namespace
