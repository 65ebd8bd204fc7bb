// JSON helpers: parse and read a reply-shaped document without throwing.
#include <cstddef>
#include <cstdint>

#include "engine/services/Json.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the input and, when that succeeds, reads typed fields without first checking that they
// exist or have the right type; the helpers themselves must cope with missing and mistyped
// members.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietOnce();
    eng::Json::Value v;
    if (eng::Json::parse(fuzz::text(data, size), v, "fuzz")) {
        const auto& d = eng::Json::get(v, "data");
        (void)eng::Json::getInt(v, "ret");
        (void)eng::Json::getString(v, "desc");
        (void)eng::Json::getInt64(d, "uid");
        (void)eng::Json::getDouble(d, "price");
        (void)eng::Json::asInt(eng::Json::at(d, 0));
    }
    return 0;
}
