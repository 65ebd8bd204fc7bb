// The engine's own PNG and JPEG decoding gives SDL_image's pixels for every kind of PNG
// (the content uses only a few), and refuses damaged files with a reason.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/ImageFileDecoder.h"
#include "engine/render/Texture2D.h"

namespace fs = std::filesystem;

namespace {

struct PngKind {
    const char* name;
    int colourType;
    // Bits per sample, or per palette index.
    int depth;
    bool interlaced;
    bool transparentEntry;  // a tRNS chunk (a palette entry or a grey/RGB colour)
};

/// Writes a 13 x 7 PNG of `kind` with varied samples; false when libpng refused.
bool writePng(const std::string& path, const PngKind& kind) {
    // 13 is no multiple of 8, so packed rows end inside a byte: at 1 bit per pixel a row takes 2
    // bytes with 3 bits unused.
    const int w = 13, h = 7;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handler given, libpng reports an error by jumping back to this setjmp, which
    // then returns non-zero. Failures in the calls below therefore also end in this clean-up
    // branch.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, kind.depth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int channels = png_get_channels(png, info);
    // Largest sample at this depth: 1 for 1 bit, 255 for 8, 65535 for 16.
    const int maxValue = (1 << kind.depth) - 1;
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = {png_byte(i * 16), png_byte(255 - i * 9), png_byte(i * 5 + 3)};
        // Depth 2 gets 4 entries; depths 4 and 8 both get 16. Pixel values are reduced by the same
        // limit further down, so no index points past the palette.
        png_set_PLTE(png, info, palette, 1 << std::min(kind.depth, 4));
        if (kind.transparentEntry) {
            // The list may be shorter than the palette: entries from the fourth on are opaque.
            png_byte alphas[3] = {0, 128, 200};
            png_set_tRNS(png, info, alphas, 3, nullptr);
        }
    } else if (kind.transparentEntry) {
        // Grey images use the gray field and RGB images the other three. At 8 bits the key is grey
        // 85, or the colour 85, 51, 36.
        png_color_16 key{};
        key.gray = key.red = png_uint_16(maxValue / 3);
        key.green = png_uint_16(maxValue / 5);
        key.blue = png_uint_16(maxValue / 7);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // Writes the chunks that precede the image data, so the palette and transparency must be set
    // by now.
    png_write_info(png, info);
    if (kind.depth == 16) png_set_swap(png);  // samples below are host-order 16-bit
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Rows start at zero because packed samples are ORed into their bytes.
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(rowBytes, 0));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Different steps for column, row and channel make a swapped axis or channel
                // change the pixels. For example, (1,0) gives 37 and (0,1) gives 61 in the first
                // channel at 8 bits.
                int v = (x * 37 + y * 61 + c * 97) % (maxValue + 1);
                if (kind.colourType == PNG_COLOR_TYPE_PALETTE) v %= 1 << std::min(kind.depth, 4);
                // Column 2 gets exactly the key colour, so a keyed image has at least one
                // transparent pixel in each of its 7 rows.
                if (kind.transparentEntry && x == 2 && kind.colourType != PNG_COLOR_TYPE_PALETTE)
                    v = c == 0 ? maxValue / 3 : (c == 1 ? maxValue / 5 : maxValue / 7);
                if (kind.depth == 16) {
                    // The raw value stays at or below 1101, which would leave the high byte almost
                    // constant. Multiplying by 257 fills both bytes: 37 becomes 0x2525.
                    const png_uint_16 s = png_uint_16(v * 257 % 65536);
                    std::memcpy(&rows[y][(x * channels + c) * 2], &s, 2);
                } else if (kind.depth == 8) {
                    rows[y][x * channels + c] = png_byte(v);
                } else {  // packed, most significant bits first
                    // At depth 4, pixel 0 is shifted by 4 into the high half of byte 0 and pixel 1
                    // by 0 into the low half. At depth 2, pixel 5 starts at bit 10, so it goes
                    // into byte 1 with a shift of 4.
                    const int bit = (x * channels + c) * kind.depth;
                    rows[y][bit / 8] |= png_byte(v << (8 - kind.depth - bit % 8));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    // Takes the whole image at once, so libpng runs the interlacing passes itself.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only now, so a failing close counts as a failed write.
    return std::fclose(f) == 0;
}

/// SDL_image's RGBA pixels of `path` (empty when it cannot read it).
std::vector<uint8_t> sdlImagePixels(const std::string& path, int& w, int& h) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    // The sizes are set on success only; on failure the caller's values stay as they were.
    w = rgba->w;
    h = rgba->h;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.data() + size_t(y) * w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, size_t(w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

class ImageFileDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("lumba-decoder-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ImageFileDecoderTest, EveryKindOfPngGivesSdlImagesPixels) {
    const PngKind kinds[] = {
        {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"rgb8-keyed", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"grey1", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey4", PNG_COLOR_TYPE_GRAY, 4, false, false},
        {"grey16", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey-alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false, false},
        {"palette4-alpha", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"palette8-alpha", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"rgba8-interlaced", PNG_COLOR_TYPE_RGBA, 8, true, false},
        {"palette8-interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, false},
    };
    for (const PngKind& kind : kinds) {
        const std::string path = (dir_ / (std::string(kind.name) + ".png")).string();
        ASSERT_TRUE(writePng(path, kind)) << kind.name;
        int w = 0, h = 0;
        const std::vector<uint8_t> expected = sdlImagePixels(path, w, h);
        // An empty reference means that SDL_image could not read the file, which would make the
        // comparison below meaningless.
        ASSERT_FALSE(expected.empty()) << kind.name << ": " << IMG_GetError();
        eng::ImageData ours;
        std::string error;
        ASSERT_EQ(eng::decodePngOrJpegFile(path, ours, error), eng::DecodeResult::Decoded)
            << kind.name << ": " << error;
        EXPECT_EQ(ours.width, w) << kind.name;
        EXPECT_EQ(ours.height, h) << kind.name;
        // Compares every byte, so 16-bit samples must be reduced to 8 bits, and low depths scaled
        // up, just as SDL_image does it.
        EXPECT_EQ(ours.rgba, expected) << kind.name;
    }
}

// SDL_image reads a grey PNG with a transparent grey as colours (a fault of its own); the
// engine gives grey pixels, transparent exactly where the grey is the transparent one.
TEST_F(ImageFileDecoderTest, GreyPngWithATransparentGreyStaysGrey) {
    const std::string path = (dir_ / "grey8-keyed.png").string();
    ASSERT_TRUE(writePng(path, {"grey8-keyed", PNG_COLOR_TYPE_GRAY, 8, false, true}));
    eng::ImageData ours;
    std::string error;
    ASSERT_EQ(eng::decodePngOrJpegFile(path, ours, error), eng::DecodeResult::Decoded) << error;
    // The loop below indexes four bytes per pixel without padding, so the buffer size is settled
    // first.
    ASSERT_EQ(ours.width * ours.height * 4, int(ours.rgba.size()));
    int transparent = 0;
    for (int y = 0; y < ours.height; ++y)
        for (int x = 0; x < ours.width; ++x) {
            const uint8_t* p = &ours.rgba[size_t(y * ours.width + x) * 4];
            // Recomputes what writePng stored: the key 85 in column 2, elsewhere its formula for
            // channel 0 at 8 bits.
            const int grey = x == 2 ? 255 / 3 : (x * 37 + y * 61) % 256;
            EXPECT_EQ(p[0], grey) << x << "," << y;
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
            // Judged by value and not by column, since any pixel whose formula gives 85 is
            // transparent as well.
            EXPECT_EQ(p[3], grey == 255 / 3 ? 0 : 255) << x << "," << y;
            transparent += p[3] == 0;
        }
    EXPECT_GE(transparent, ours.height);  // the keyed column at least
}

TEST_F(ImageFileDecoderTest, DamagedFilesAreRefusedWithAReasonAndOthersLeftToSdlImage) {
    const std::string good = (dir_ / "good.png").string();
    ASSERT_TRUE(writePng(good, {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false, false}));
    std::ifstream in(good, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Content decides the result, not the extension. Files that start with a PNG or JPEG signature
    // are claimed and then fail: 8 bytes are the bare PNG signature, and bytes 20 to 23 are the
    // height in the header chunk, so replacing them breaks its checksum. Text and empty files
    // carry no signature and are not handled.
    struct Case {
        const char* name;
        std::string content;
        eng::DecodeResult result;
    } cases[] = {
        {"truncated.png", bytes.substr(0, bytes.size() / 2), eng::DecodeResult::Failed},
        {"header-only.png", bytes.substr(0, 8), eng::DecodeResult::Failed},
        {"bad-crc.png", bytes.substr(0, 20) + "XXXX" + bytes.substr(24), eng::DecodeResult::Failed},
        {"not-a-jpeg.jpg", std::string("\xFF\xD8\xFF", 3) + "garbage", eng::DecodeResult::Failed},
        {"text.png", "just some text", eng::DecodeResult::NotHandled},
        {"empty.png", "", eng::DecodeResult::NotHandled},
    };
    for (const Case& c : cases) {
        const std::string path = (dir_ / c.name).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is decoded.
        std::ofstream(path, std::ios::binary) << c.content;
        eng::ImageData out;
        std::string error;
        EXPECT_EQ(eng::decodePngOrJpegFile(path, out, error), c.result) << c.name;
        // A reason is required only for a claimed file; one that is not handled is left to another
        // decoder.
        if (c.result == eng::DecodeResult::Failed) {
            EXPECT_FALSE(error.empty()) << c.name;
        }
        // Through the engine's entry point: refused, with a reason, never a crash.
        EXPECT_FALSE(eng::decodeImageFile(path, out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // A file that cannot be opened counts as not handled, the same as one without a known
    // signature.
    eng::ImageData out;
    std::string error;
    EXPECT_EQ(eng::decodePngOrJpegFile((dir_ / "missing.png").string(), out, error),
              eng::DecodeResult::NotHandled);
}

}  // namespace
