#pragma once
// The lumba-server program as a child process on an ephemeral loopback port, for tests that
// need the real program: kill -9, process limits, its log. Header-only so each test binary
// passes the path of the program it was built with.
//
//   ServerProcess server(LUMBA_SERVER_BIN, "sqlite:" + path, {{"--log", "errors"}, 64, logPath});
//   httpGet(server.port(), "Ping");
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace lumba::server::test {

struct ServerProcessOptions {
    std::vector<std::string> args;  // after the defaults, so they override them
    rlim_t fdLimit = 0;             // the child's soft limit of open files; 0: inherited
    std::string stderrFile;         // where the child's stderr goes; empty: inherited
};

class ServerProcess {
public:
    /// Starts `binary` on `db` with test defaults (minimum hashing cost, no account rate, four
    /// I/O threads, quiet log) and waits until it listens; port() is 0 when it did not start.
    ServerProcess(const std::string& binary, const std::string& db,
                  const ServerProcessOptions& options = {}) {
        portFile_ = (std::filesystem::temp_directory_path() /
                     ("lumba-port-" + std::to_string(getpid()) + "-" + std::to_string(counter_++)))
                        .string();
        std::filesystem::remove(portFile_);
        std::vector<std::string> args = {binary,  "--listen",    "127.0.0.1:0", "--db",
                                         db,      "--hash-cost", "minimum",     "--account-rate",
                                         "0",     "--threads",   "4",           "--log",
                                         "quiet", "--port-file", portFile_};
        args.insert(args.end(), options.args.begin(), options.args.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // UBSan's vptr check probes the vtable through a pipe, so in a child that has used up
        // its descriptors it reports every first check of a type as an invalid vptr. A child
        // started with a descriptor limit runs without that one check (in sanitizer builds;
        // the others and ASan stay on, and plain builds ignore the variable).
        if (options.fdLimit > 0) {
            noVptrCheck_ = portFile_ + ".ubsan";
            std::ofstream(noVptrCheck_) << "vptr:*\n";
        }
        const std::string ubsanOptions = "suppressions=" + noVptrCheck_ + " print_stacktrace=1";
        pid_ = fork();
        if (pid_ == 0) {
            if (!options.stderrFile.empty()) {
                int fd = ::open(options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd >= 0) dup2(fd, 2);
                if (fd > 2) ::close(fd);
            }
            if (options.fdLimit > 0) {
                setenv("UBSAN_OPTIONS", ubsanOptions.c_str(), 1);
                rlimit lim{};
                getrlimit(RLIMIT_NOFILE, &lim);
                lim.rlim_cur = options.fdLimit;
                setrlimit(RLIMIT_NOFILE, &lim);
            }
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            std::ifstream in(portFile_);
            if (!(in >> port_)) port_ = 0;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove(portFile_);
        if (!noVptrCheck_.empty()) std::filesystem::remove(noVptrCheck_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    void killHard() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    uint16_t port() const { return port_; }

private:
    static inline std::atomic<int> counter_{0};
    pid_t pid_ = -1;
    uint16_t port_ = 0;
    std::string portFile_;
    std::string noVptrCheck_;  // UBSan suppressions of a descriptor-limited child
};

}  // namespace lumba::server::test
