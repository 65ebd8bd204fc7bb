/*
 * Decodes a PNG or JPEG straight into the caller's RGBA buffer. The entry function at the bottom
 * opens the file, picks a decoder by its leading bytes and rewinds, since each library wants to
 * read from the start. Both decoders follow one pattern: a reader object owns the library's state,
 * errors jump back to a setjmp point through a custom handler, and the size is checked before the
 * pixel buffer is allocated. Without the two libraries, the entry function declines every file.
 */
#include "engine/render/ImageFileDecoder.h"

#if LUMBA_STRAIGHT_DECODERS

// clang-format off
#include <cstdio>  // before jpeglib.h, which needs FILE
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace eng {
namespace {

/// Pictures larger than this many pixels are refused (a damaged header must not ask for GiBs).
constexpr size_t kMaxPixels = size_t(16384) * 16384;

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// ---- PNG -------------------------------------------------------------------------------

struct PngErrors {
    std::jmp_buf jump;
    // Stays empty until an error is reported; the setjmp branch then falls back to a fixed text.
    char message[200] = "";
};

// libpng does not allow an error handler to return, so this keeps the text, cut to fit the buffer,
// and jumps to the setjmp in decodePng.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
    std::snprintf(errors->message, sizeof errors->message, "%s", message);
    std::longjmp(errors->jump, 1);
}

// Swallows warnings: decoding carries on and nothing is printed.
void onPngWarning(png_structp, png_const_charp) {}

/// Everything libpng allocates and the rows, freed on every path out (longjmp included:
/// only trivially destructible locals live between setjmp and the decode's end).
struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // The info pointer is null when only the first of the two creations succeeded, hence the
    // separate test.
    ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

DecodeResult decodePng(FILE* file, ImageData& out, std::string& error) {
    PngErrors errors;
    PngReader reader;
    std::vector<png_bytep> rows;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, onPngError, onPngWarning);
    if (reader.png) reader.info = png_create_info_struct(reader.png);
    if (!reader.png || !reader.info) {
        error = "out of memory";
        return DecodeResult::Failed;
    }
    png_structp png = reader.png;
    png_infop info = reader.info;
    // Returns 0 when first called and 1 when onPngError jumps here. It has to be armed before the
    // reading calls below, because any of them may report an error. Clearing `out` keeps a
    // half-filled picture from reaching the caller.
    if (setjmp(errors.jump)) {
        error = errors.message[0] ? errors.message : "damaged PNG";
        out = ImageData{};
        return DecodeResult::Failed;
    }
    png_init_io(png, file);
#ifdef PNG_IGNORE_ADLER32
    // Each chunk's CRC-32 already covers the compressed bytes; zlib's own sum over the
    // inflated bytes would only check them a second time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    // Widening to size_t before multiplying keeps the product from wrapping at 32 bits. 16384 x
    // 16384 is exactly the limit and passes; 20000 x 20000 is 400,000,000 pixels and is refused.
    if (width == 0 || height == 0 || size_t(width) * height > kMaxPixels) {
        std::snprintf(errors.message, sizeof errors.message, "unreasonable size %ux%u",
                      unsigned(width), unsigned(height));
        png_error(png, errors.message);
    }
    // The transforms SDL_image asks for, then a filler byte where there is no alpha.
    png_set_strip_16(png);
    // Packed pixels of 1, 2 or 4 bits become one byte each. That alone does not scale the values,
    // so low-depth grey also gets the expansion below, which stretches it to 0..255.
    png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds the opaque byte only to rows that have no alpha channel once the other transforms have
    // run.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the requested transforms to `info`; before this call the row size would still
    // describe the file's own layout.
    png_read_update_info(png, info);
    // The rows point into a buffer of exactly four bytes per pixel, so a longer row would write
    // past its place. A picture 100 pixels wide must report 400 bytes.
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row layout after conversion");
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.resize(size_t(width) * height * 4);
    rows.resize(height);
    // Lets libpng write directly into the output: for width 100, row 3 starts at byte 1200.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.rgba.data() + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    // Reads on to the end of the file's chunks, so an error after the last pixel still makes the
    // decode fail.
    png_read_end(png, nullptr);
    return DecodeResult::Decoded;
}

// ---- JPEG ------------------------------------------------------------------------------

struct JpegErrors {
    // Must stay the first member: onJpegError casts the library's pointer to this manager back to
    // the whole JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = "";
};

// Replaces libjpeg's default handler, which ends the process. Like the PNG one it must not return,
// so it jumps to the setjmp in decodeJpeg.
[[noreturn]] void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Drops warnings and trace output. libjpeg reports damage it can work around as a warning, so such
// a file can still end as Decoded.
void onJpegMessage(j_common_ptr, int) {}

struct JpegReader {
    jpeg_decompress_struct info{};
    // Set once the decompressor exists, so that the destructor does not destroy one that was never
    // created.
    bool created = false;
    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

DecodeResult decodeJpeg(FILE* file, ImageData& out, std::string& error) {
    JpegErrors errors;
    JpegReader reader;
    jpeg_decompress_struct& info = reader.info;
    // The error manager has to be in place before jpeg_create_decompress, which may already report
    // through it. jpeg_std_error fills in every handler, so the two replacements come after it.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = onJpegError;
    errors.manager.emit_message = onJpegMessage;
    if (setjmp(errors.jump)) {
        error = errors.message[0] ? errors.message : "damaged JPEG";
        out = ImageData{};
        return DecodeResult::Failed;
    }
    jpeg_create_decompress(&info);
    reader.created = true;
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Leaves before anything is written to `out`; the reader's destructor releases the library's
    // state.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        return DecodeResult::NotHandled;
    // SDL_image's settings (RGB, no quantizing, the library's default DCT and upsampling),
    // with an alpha byte of 255 written by the library.
    info.out_color_space = JCS_EXT_RGBA;
    info.quantize_colors = FALSE;
    // Works out the output size from the header alone, so the limit is checked before
    // decompression starts and the buffer is allocated.
    jpeg_calc_output_dimensions(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        size_t(info.output_width) * info.output_height > kMaxPixels) {
        std::snprintf(errors.message, sizeof errors.message, "unreasonable size %ux%u",
                      unsigned(info.output_width), unsigned(info.output_height));
        error = errors.message;
        return DecodeResult::Failed;
    }
    jpeg_start_decompress(&info);
    if (info.output_components != 4) {
        error = "unexpected JPEG output layout";
        return DecodeResult::Failed;
    }
    const size_t rowBytes = size_t(info.output_width) * 4;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.resize(rowBytes * info.output_height);
    // jpeg_read_scanlines advances output_scanline itself, so the row address is worked out anew
    // on each turn.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgba.data() + size_t(info.output_scanline) * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Valid only after every row has been read, which the loop guarantees.
    jpeg_finish_decompress(&info);
    return DecodeResult::Decoded;
}

}  // namespace

DecodeResult decodePngOrJpegFile(const std::string& path, ImageData& out, std::string& error) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return DecodeResult::NotHandled;  // the caller's decoder says why
    unsigned char magic[8] = {};
    const size_t got = std::fread(magic, 1, sizeof magic, file.get());
    // png_sig_cmp returns 0 on a match. A file shorter than eight bytes cannot be a PNG but may
    // still reach the JPEG test, which needs three.
    if (got == sizeof magic && png_sig_cmp(magic, 0, sizeof magic) == 0) {
        std::rewind(file.get());
        return decodePng(file.get(), out, error);
    }
    if (got >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        std::rewind(file.get());
        const DecodeResult r = decodeJpeg(file.get(), out, error);
        if (r == DecodeResult::NotHandled) out = ImageData{};
        return r;
    }
    return DecodeResult::NotHandled;
}

}  // namespace eng

#else  // built without libpng and libjpeg: SDL_image decodes everything

namespace eng {
// Leaves `out` and `error` untouched.
DecodeResult decodePngOrJpegFile(const std::string&, ImageData&, std::string&) {
    return DecodeResult::NotHandled;
}
}  // namespace eng

#endif
