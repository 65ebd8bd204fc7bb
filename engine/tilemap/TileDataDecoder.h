#pragma once
// Decoding of a TMX layer's <data> text into gids.
//
//  - csv: comma-separated unsigned integers (whitespace ignored);
//  - base64: little-endian uint32 per tile, optionally compressed with zlib
//    or gzip (detected from the header; both accepted whatever the attribute
//    says) or zstd.
// (Tiles written as <tile gid=> elements are read by the TMX parser.)
// Gids keep their flag bits (kTMXFlip* in TMXMapInfo.h).
// `expected` is width*height; anything else (too few, too many, bad digits,
// corrupt stream) fails with `error` set. Output never exceeds `expected`
// gids, so a hostile stream cannot blow up memory.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out);
/// Inflates a zlib or gzip stream; fails when the result would exceed `maxBytes`.
bool inflateBytes(const std::vector<uint8_t>& in, size_t maxBytes, std::vector<uint8_t>& out);

/// Decompresses zstd frames; fails when the result would exceed `maxBytes`.
bool decompressZstd(const std::vector<uint8_t>& in, size_t maxBytes, std::vector<uint8_t>& out);

bool decodeTileData(const std::string& text, const std::string& encoding,
                    const std::string& compression, size_t expected, std::vector<uint32_t>& gids,
                    std::string& error);

}  // namespace eng
