#pragma once
// Straight decoders for the two picture formats the content uses, writing
// 8-bit RGBA (straight alpha, rows from the top) into the caller's buffer in
// one pass: no intermediate surface, conversion or copy (decoding pictures is
// most of what a run's start costs). They give the pixels SDL_image gives for
// the same file: PNG of any colour type and depth (16-bit channels keep their
// high byte, grey becomes RGB, a transparent colour or palette entries get
// their alpha, opaque pictures alpha 255, no gamma applied; a grey PNG with a
// transparent grey stays grey, where SDL_image reads it as colours); JPEG in grey,
// YCbCr or RGB (alpha 255). Other files, JPEGs in CMYK and files that cannot be
// opened as plain files are not taken; neither is anything in a build without
// libpng and libjpeg (LUMBA_STRAIGHT_DECODERS). Safe on any thread.

#include <string>

#include "engine/render/Texture2D.h"

namespace eng {

enum class DecodeResult {
    Decoded,     ///< `out` holds the picture
    Failed,      ///< a PNG or JPEG that could not be read; `error` says why
    NotHandled,  ///< not a format decoded here: another decoder may take it
};

/// Decodes the file at `path` when it is a PNG or a JPEG this decoder takes.
DecodeResult decodePngOrJpegFile(const std::string& path, ImageData& out, std::string& error);

}  // namespace eng
