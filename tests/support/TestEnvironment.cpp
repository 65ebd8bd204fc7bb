// Linked into every test binary: gives tests the same environment whether
// they are started by ctest or by hand. Existing variables win, so a caller
// can still point a test elsewhere.
#include <cstdlib>
#include <string>

namespace {
struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LUMBA_SOURCE_DIR", LUMBA_TEST_SOURCE_DIR, 0);
        if (LUMBA_TEST_ASSET_DIR[0] != '\0') setenv("LUMBA_ASSET_DIR", LUMBA_TEST_ASSET_DIR, 0);
        // Extra variables of the test target, "K=V|K2=V2".
        std::string extra = LUMBA_TEST_EXTRA_ENV;
        size_t start = 0;
        while (start < extra.size()) {
            size_t end = extra.find('|', start);
            if (end == std::string::npos) end = extra.size();
            std::string pair = extra.substr(start, end - start);
            size_t eq = pair.find('=');
            if (eq != std::string::npos)
                setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 0);
            start = end + 1;
        }
    }
};
const TestEnvironment environment;
}  // namespace
