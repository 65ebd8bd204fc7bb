#pragma once
// Runs a program of ours as a child process, its stdout and stderr into a log
// file, for tests that check a program where the player meets it.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// Runs `args` (args[0] the program's path) with `env` ("NAME=value") added
/// to the test's environment; stdout and stderr go to `log`. `killWhen`, when
/// given, is asked every 5 ms while the child runs and kills it (SIGKILL) the
/// first time it says so. Returns the exit code, 128 + the signal for a child
/// that was killed, or -1 when it could not be started or waited for.
int runChild(const std::vector<std::string>& args, const std::filesystem::path& log,
             const std::vector<std::string>& env = {}, const std::function<bool()>& killWhen = {});

/// The whole file (empty when it cannot be read).
std::string readWholeFile(const std::filesystem::path& file);

}  // namespace testsupport
