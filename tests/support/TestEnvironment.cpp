// Linked into every test binary: gives tests the same environment whether
// they are started by ctest or by hand. Existing variables win, so a caller
// can still point a test elsewhere.
#include <cstdlib>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LUMBA_SOURCE_DIR", LUMBA_TEST_SOURCE_DIR, 0);
        if (LUMBA_TEST_ASSET_DIR[0] != '\0') setenv("LUMBA_ASSET_DIR", LUMBA_TEST_ASSET_DIR, 0);
    }
};
const TestEnvironment environment;
}  // namespace
