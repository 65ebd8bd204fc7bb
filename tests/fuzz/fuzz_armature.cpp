// Armature (.ExportJson) reader.
#include <cstddef>
#include <cstdint>

#include "engine/armature/ArmatureLoader.h"
#include "tests/fuzz/FuzzSupport.h"

// Parses the input as an armature file and, on success, looks up each non-negative parent index
// with at(), so an index past the bone list throws and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietOnce();
    eng::ArmatureFileData out;
    if (eng::parseArmatureFile(fuzz::text(data, size), "fuzz.ExportJson", out)) {
        for (const auto& a : out.armatures)
            for (const auto& b : a.bones)
                if (b.parent >= 0) (void)a.bones.at(static_cast<size_t>(b.parent)).name;
    }
    return 0;
}
