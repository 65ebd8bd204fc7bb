/*
 * Starts a program with fork and exec, waits for it and turns its wait status into one number; a
 * second helper reads a file whole, such as the log the child wrote.
 */
#include "tests/support/ChildProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

int runChild(const std::vector<std::string>& args, const std::filesystem::path& log,
             const std::vector<std::string>& env, const std::function<bool()>& killWhen) {
    if (args.empty()) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        for (const std::string& e : env) ::putenv(const_cast<char*>(e.c_str()));
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached when execv failed. _exit skips the exit handlers and stream buffers copied from
        // the parent.
        _exit(127);
    }
    if (pid < 0) return -1;
    int status = 0;
    if (killWhen) {
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (killWhen()) {
                ::kill(pid, SIGKILL);
                break;
            }
            ::usleep(5000);
        }
    }
    // When the polling loop has already reaped the child, this wait fails and `status` still holds
    // what the loop collected. After a SIGKILL it does the reaping: 128 + 9 = 137.
    if (waitpid(pid, &status, 0) != pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testsupport
