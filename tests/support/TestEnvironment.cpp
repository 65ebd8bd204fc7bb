// Linked into every test binary: gives tests the same environment whether
// they are started by ctest or by hand. Existing variables win, so a caller
// can still point a test elsewhere.
//
// Temporary files: each test process gets a temporary folder of its own
// (TMPDIR, which std::filesystem::temp_directory_path() and the programs a
// test starts both read), removed when the process ends. ctest runs the cases
// of one binary side by side, and other checkouts on the same machine run the
// same cases: a file name fixed in a test can no longer be shared by two runs.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

/// A fresh folder under the caller's temporary folder, removed at exit by
/// the process that made it (a forked child leaves it alone).
class ProcessTempDir {
public:
    ProcessTempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lumba-test-" +
                              std::to_string(getpid()) + "-XXXXXX";
        if (!mkdtemp(pattern.data())) return;  // tests then use the caller's folder
        path_ = pattern;
        owner_ = getpid();
        setenv("TMPDIR", path_.c_str(), 1);
    }
    ~ProcessTempDir() {
        if (path_.empty() || getpid() != owner_) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ProcessTempDir(const ProcessTempDir&) = delete;
    ProcessTempDir& operator=(const ProcessTempDir&) = delete;

private:
    std::string path_;
    pid_t owner_ = 0;
};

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
    ProcessTempDir temp;
};
const TestEnvironment environment;
}  // namespace
