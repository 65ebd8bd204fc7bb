// The lumba-server program: --help, clear start-up errors, log levels, and an access log that
// names the endpoint but never a password, session key or device id.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/core/Log.h"
#include "tests/server/support/ServerHarness.h"

namespace lumba::server::test {
namespace {

// Starts the real server binary and judges it from outside, by its exit status and by what it
// prints. Runs that end by themselves go through a shell pipe that collects stdout and stderr
// together. Runs that must serve a request are forked, found through a port file, asked once over
// HTTP and stopped with SIGTERM, and their stderr comes back as a string. The last test instead
// runs the server inside the test process, so it points descriptor 2 at a file and raises the log
// level, and must put both back afterwards.
struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun runProgram(const std::string& args) {
    ProgramRun r;
    FILE* p = popen((std::string(LUMBA_SERVER_BIN) + " " + args + " 2>&1").c_str(), "r");
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) r.output += buf;
    // pclose returns a wait status, not an exit code: on Linux an exit with 2 arrives as 512, and
    // WEXITSTATUS turns it back into 2. A failed popen gives -1, which does not count as an exit,
    // so status is -1.
    int st = p ? pclose(p) : -1;
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(Program, HelpAndStartUpErrorsAreClear) {
    ProgramRun help = runProgram("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* opt : {"--listen", "--db", "--economy", "--allow-platform-login"})
        EXPECT_NE(help.output.find(opt), std::string::npos) << opt;

    const auto bad = std::filesystem::temp_directory_path() /
                     ("lumba-bad-economy-" + std::to_string(getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the JSON is written out before
    // the program opens it.
    std::ofstream(bad) << R"({"version": 1})";
    ProgramRun economy = runProgram("--listen 127.0.0.1:0 --db sqlite:" + bad.string() +
                                    ".db --economy " + bad.string());
    EXPECT_EQ(economy.status, 1);
    EXPECT_NE(economy.output.find("start"), std::string::npos)
        << economy.output;  // the missing field
    std::filesystem::remove(bad);

    for (const char* url : {"mysql://x", "sqlite::memory:"}) {
        ProgramRun db = runProgram(std::string("--listen 127.0.0.1:0 --db ") + url);
        EXPECT_EQ(db.status, 1) << url;
        EXPECT_NE(db.output.find("--db"), std::string::npos) << db.output;
    }
    // An unknown option and an unusable listen address exit with 2, while the bad economy file and
    // database URLs above exit with 1.
    ProgramRun unknown = runProgram("--frobnicate");
    EXPECT_EQ(unknown.status, 2);
    ProgramRun listen = runProgram("--listen nonsense");
    EXPECT_EQ(listen.status, 2);
}

/// Runs the program with `args` on an ephemeral port and a database of its own, sends it one
/// AutoRegister, stops it with SIGTERM and returns what it wrote on stderr.
std::string stderrOfOneRequest(const std::string& name, std::vector<std::string> args) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("lumba-program-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string portFile = (dir / "port").string();
    const std::string logFile = (dir / "stderr").string();
    // Port 0 lets the system pick a free port, which the server reports through the port file. The
    // minimum hash cost also brings the warning that the log level test looks for.
    args.insert(args.begin(), {LUMBA_SERVER_BIN, "--listen", "127.0.0.1:0", "--db",
                               "sqlite:" + (dir / "lumba.db").string(), "--hash-cost", "minimum",
                               "--port-file", portFile});
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers inherited
        // from the test process; the parent then never sees a port.
        _exit(127);
    }
    uint16_t port = 0;
    // 400 tries 50 ms apart give the server about 20 seconds; a missing or still empty port file
    // counts as 0 and means try again.
    for (int i = 0; i < 400 && port == 0; ++i) {
        std::ifstream in(portFile);
        if (!(in >> port)) port = 0;
        if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_NE(port, 0) << name << ": the server did not start";
    if (port != 0) {
        EXPECT_EQ(httpGet(port, "AutoRegister").ret(), 0) << name;
    }
    kill(pid, SIGTERM);
    int status = 0;
    // Waiting before the log is read means that the server's shutdown output is in it too. A
    // server killed by the signal instead of handling it would make WIFEXITED false.
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
    std::stringstream ss;
    ss << std::ifstream(logFile).rdbuf();
    std::filesystem::remove_all(dir);
    return ss.str();
}

TEST(Program, LogLevelDecidesWhatReachesStderr) {
    const std::string plain = stderrOfOneRequest("default", {});
    EXPECT_NE(plain.find("lumba-server: listening on http://127.0.0.1:"), std::string::npos)
        << plain;
    EXPECT_NE(plain.find("lumba-server: data in sqlite:/"), std::string::npos) << plain;
    EXPECT_NE(plain.find("lumba-server: warning: minimum password hashing cost"), std::string::npos)
        << plain;
    EXPECT_EQ(plain.find("access "), std::string::npos) << "no access log by default";

    const std::string errorsOnly = stderrOfOneRequest("errors", {"--log-level", "error"});
    EXPECT_EQ(errorsOnly, "");

    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--log-level", "info"}, {"--log", "access"}}) {
        const std::string info = stderrOfOneRequest("info", args);
        EXPECT_NE(info.find("access 127.0.0.1 AutoRegister 200 ret=0"), std::string::npos)
            << args[0] << ": " << info;
        EXPECT_NE(info.find("listening on"), std::string::npos) << info;
    }
    EXPECT_EQ(stderrOfOneRequest("quiet", {"--log", "quiet"}), "");
}

TEST(Program, AccessLogNamesEndpointsButNoSecrets) {
    const auto logFile = std::filesystem::temp_directory_path() /
                         ("lumba-access-" + std::to_string(getpid()) + ".log");
    std::fflush(stderr);
    int saved = dup(2);
    FILE* f = std::fopen(logFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    dup2(fileno(f), 2);
    setLogLevel(LogLevel::Info);
    // Declared outside the block because its password and session key are searched for after the
    // server is gone.
    Player p;
    {
        ServerHarness server(Backend::Sqlite);
        p = server.newPlayer();
        server.get("Login?user=" + p.user + "&password=" + p.password + "&imei=device-secret-42");
        server.get("HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1&meat=5");
        server.get("Register?user=someone1&password=hunter2hunter2");
    }
    setLogLevel(LogLevel::Warning);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(f);
    std::stringstream ss;
    ss << std::ifstream(logFile).rdbuf();
    const std::string log = ss.str();
    std::filesystem::remove(logFile);
    // Finding the expected lines first gives the secret check its meaning, since an empty log
    // would hold no secrets either.
    EXPECT_NE(log.find("access 127.0.0.1 Login 200 ret=0"), std::string::npos) << log;
    EXPECT_NE(log.find("HeartBeat"), std::string::npos);
    for (const std::string& secret :
         {p.password, p.skey, std::string("device-secret-42"), std::string("hunter2hunter2")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "leaked: " << secret;
}

}  // namespace
}  // namespace lumba::server::test
