// The run report (`param` of GameOver and CheckpointOver) as the server
// parses it: input byte 0 chooses the kind (stage or endless), the rest is
// the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/game/RunReport.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool stage = (data[0] & 1) != 0;
    (void)lumba::server::parseRunReport(fuzz::text(data + 1, size - 1), stage);
    return 0;
}
