// TMX reader: any bytes must give a map or a logged failure, never a crash.
#include <cstddef>
#include <cstdint>

#include "engine/tilemap/TMXMapInfo.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietOnce();
    eng::TMXMapInfo info;
    if (eng::parseTMX(fuzz::text(data, size), "fuzz.tmx", info)) {
        // Touch what a map node would read.
        for (const auto& l : info.layers) {
            for (uint32_t gid : l.gids) {
                const eng::TMXTilesetInfo* t = info.tilesetForGid(gid);
                if (t) (void)t->rectForGid(gid, t->imageSize);
            }
        }
        for (const auto& g : info.objectGroups)
            for (const auto& o : g.getObjects()) (void)o.getInt("x");
    }
    return 0;
}
