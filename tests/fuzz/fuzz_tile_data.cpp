// Layer data decoding (csv, base64, zlib, gzip) on raw bytes; the first byte picks the encoding.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/tilemap/TileDataDecoder.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    static const char* kEncodings[][2] = {
        {"csv", ""}, {"base64", ""}, {"base64", "zlib"}, {"base64", "gzip"}};
    const auto& e = kEncodings[data[0] % 4];
    const size_t expected = data[1];
    std::vector<uint32_t> gids;
    std::string error;
    eng::decodeTileData(fuzz::text(data + 2, size - 2), e[0], e[1], expected, gids, error);
    // Raw inflate too: a stream that expands hugely must stop at the limit.
    std::vector<uint8_t> in(data + 2, data + size), out;
    eng::inflateBytes(in, 1 << 16, out);
    return 0;
}
