/*
 * Turns the text of a tile layer into 32-bit gids, or into a failure with a message.
 * decodeTileData picks the route: csv is parsed straight into gids, while base64 goes through
 * decodeBase64, then optionally inflateBytes or decompressZstd, and is finally read as
 * little-endian words. The byte helpers report just true or false, and decodeTileData words the
 * error. Both decompressors get a limit of four bytes per expected tile, so excess output is
 * stopped during unpacking and the exact size is checked afterwards.
 */
#include "engine/tilemap/TileDataDecoder.h"

#include <zlib.h>
#include <zstd.h>

#include <cctype>

namespace eng {

namespace {
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

// Gathers six bits per character in acc and emits a byte once eight are waiting. With "AQ", A
// gives 0 and Q gives 16, so 12 bits are held; shifting right by 4 yields byte 1 and four bits
// stay behind. On failure out may already hold the bytes decoded so far.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : text) {
        if (std::isspace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding) return false;  // data after padding
        const int v = base64Value(c);
        if (v < 0) return false;
        // At most 12 bits are pending after this step; whatever is shifted out at the top of acc
        // was emitted earlier.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xff));
        }
    }
    return true;
}

// Unpacks through a fixed buffer and appends chunk by chunk, so memory follows the real output.
// The result is true just when zlib reports the end of the stream; after a failure out can hold a
// partial result.
bool inflateBytes(const std::vector<uint8_t>& in, size_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    z_stream s{};
    // 15 window bits + 32: accept both zlib and gzip headers.
    if (inflateInit2(&s, 15 + 32) != Z_OK) return false;
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        s.next_out = buf;
        s.avail_out = sizeof buf;
        rc = inflate(&s, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const size_t got = sizeof buf - s.avail_out;
        // Tested before the append, so out stays within maxBytes. Overwriting rc makes the final
        // comparison fail even if this chunk ended the stream.
        if (out.size() + got > maxBytes) {
            rc = Z_BUF_ERROR;
            break;
        }
        out.insert(out.end(), buf, buf + got);
        if (rc == Z_OK && got == 0 && s.avail_in == 0) {
            rc = Z_DATA_ERROR;  // truncated: no progress possible
            break;
        }
    }
    // Failures in the loop break instead of returning, so that zlib's state is freed here on those
    // paths too.
    inflateEnd(&s);
    return rc == Z_STREAM_END;
}

// Works like inflateBytes, but accepts several frames in a row: a return of 0 marks the end of one
// frame, and the loop goes on while input is left. Empty input fails without entering the loop.
bool decompressZstd(const std::vector<uint8_t>& in, size_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    ZSTD_DStream* z = ZSTD_createDStream();
    if (!z) return false;
    ZSTD_initDStream(z);
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    uint8_t buf[16384];
    bool ok = !in.empty();
    while (ok) {
        ZSTD_outBuffer output{buf, sizeof buf, 0};
        const size_t rc = ZSTD_decompressStream(z, &output, &input);
        if (ZSTD_isError(rc) || out.size() + output.pos > maxBytes) {
            ok = false;
            break;
        }
        out.insert(out.end(), buf, buf + output.pos);
        // Used-up input alone does not prove truncation: when the output buffer is full, the
        // decoder may still hold decoded bytes, so another round is made.
        const bool inputDone = input.pos == input.size;
        if (rc == 0 && inputDone) break;  // last frame complete
        // Everything read and flushed, yet the frame is not complete: truncated.
        if (inputDone && output.pos < output.size) ok = false;
    }
    ZSTD_freeDStream(z);
    return ok;
}

// Success means gids holds exactly expected entries. On failure gids may be partly filled, because
// csv values are stored while parsing.
bool decodeTileData(const std::string& text, const std::string& encoding,
                    const std::string& compression, size_t expected, std::vector<uint32_t>& gids,
                    std::string& error) {
    gids.clear();
    if (encoding == "csv") {
        if (!compression.empty()) {
            error = "csv data cannot be compressed";
            return false;
        }
        gids.reserve(expected);
        size_t pos = 0;
        // The bound is inclusive so that a trailing comma still yields a last, empty token: in
        // "1,2,3," pos becomes 6, the text's length, and the loop ends there with three gids.
        while (pos <= text.size()) {
            size_t comma = text.find(',', pos);
            if (comma == std::string::npos) comma = text.size();
            size_t b = pos, e = comma;
            while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
            while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
            const bool last = comma == text.size();
            if (b == e) {
                // An empty token is only allowed at the very end ("1,2,3,").
                if (last && !gids.empty()) break;
                error = "empty value in csv data";
                return false;
            }
            uint64_t value = 0;
            for (size_t i = b; i < e; ++i) {
                const char c = text[i];
                if (c < '0' || c > '9') {
                    error = "malformed csv data";
                    return false;
                }
                value = value * 10 + static_cast<uint64_t>(c - '0');
                // Checked after each digit, so value is at most 4294967295 before the next
                // multiplication and the 64-bit result cannot wrap. 4294967296 is refused.
                if (value > 0xffffffffull) {
                    error = "tile id out of range";
                    return false;
                }
            }
            if (gids.size() == expected) {
                error = "more tiles than the layer holds";
                return false;
            }
            gids.push_back(static_cast<uint32_t>(value));
            if (last) break;
            pos = comma + 1;
        }
    } else if (encoding == "base64") {
        std::vector<uint8_t> bytes;
        if (!decodeBase64(text, bytes)) {
            error = "malformed base64 data";
            return false;
        }
        if (compression == "zlib" || compression == "gzip") {
            std::vector<uint8_t> raw;
            if (!inflateBytes(bytes, expected * 4, raw)) {
                error = "corrupt or oversized " + compression + " data";
                return false;
            }
            bytes.swap(raw);
        } else if (compression == "zstd") {
            std::vector<uint8_t> raw;
            if (!decompressZstd(bytes, expected * 4, raw)) {
                error = "corrupt or oversized zstd data";
                return false;
            }
            bytes.swap(raw);
        } else if (!compression.empty()) {
            error = "unsupported compression \"" + compression + "\"";
            return false;
        }
        // The decompressors cap the size but accept less, and plain base64 has had no size check
        // yet, so the length must be settled before the loop below indexes bytes.
        if (bytes.size() != expected * 4) {
            error = "tile data holds " + std::to_string(bytes.size() / 4) + " tiles, expected " +
                    std::to_string(expected);
            return false;
        }
        gids.resize(expected);
        for (size_t i = 0; i < expected; ++i) {
            // The first byte is the lowest: 01 00 00 80 becomes 0x80000001. Widening before the
            // shift keeps a high byte out of the sign bit of an int.
            gids[i] = static_cast<uint32_t>(bytes[i * 4]) |
                      static_cast<uint32_t>(bytes[i * 4 + 1]) << 8 |
                      static_cast<uint32_t>(bytes[i * 4 + 2]) << 16 |
                      static_cast<uint32_t>(bytes[i * 4 + 3]) << 24;
        }
    } else {
        error = encoding.empty() ? "tile data without encoding (XML tiles are not supported)"
                                 : "unsupported encoding \"" + encoding + "\"";
        return false;
    }
    // Catches csv with too few values; the base64 branch has already matched the count.
    if (gids.size() != expected) {
        error = "tile data holds " + std::to_string(gids.size()) + " tiles, expected " +
                std::to_string(expected);
        return false;
    }
    return true;
}

}  // namespace eng
