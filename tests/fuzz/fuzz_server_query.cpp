// The server's request targets: "/Name?k=v&..." split into the endpoint and
// percent-decoded values, then every value read as the integers the
// handlers take.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/http/Query.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumba::server::Request request;
    if (!lumba::server::parseTarget(fuzz::text(data, size), request)) return 0;
    for (const auto& [key, value] : request.query) {
        (void)request.integer(key);
        (void)request.find(key);
        (void)lumba::server::percentDecode(value);
    }
    return 0;
}
