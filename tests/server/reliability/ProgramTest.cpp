// The lumba-server program: --help, clear start-up errors, and an access log that names the
// endpoint but never a password, session key or device id.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "server/core/Log.h"
#include "tests/server/support/ServerHarness.h"

namespace lumba::server::test {
namespace {

struct ProgramRun {
    int status = -1;
    std::string output;
};

ProgramRun runProgram(const std::string& args) {
    ProgramRun r;
    FILE* p = popen((std::string(LUMBA_SERVER_BIN) + " " + args + " 2>&1").c_str(), "r");
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) r.output += buf;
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
    ProgramRun unknown = runProgram("--frobnicate");
    EXPECT_EQ(unknown.status, 2);
    ProgramRun listen = runProgram("--listen nonsense");
    EXPECT_EQ(listen.status, 2);
}

TEST(Program, AccessLogNamesEndpointsButNoSecrets) {
    const auto logFile = std::filesystem::temp_directory_path() /
                         ("lumba-access-" + std::to_string(getpid()) + ".log");
    std::fflush(stderr);
    int saved = dup(2);
    FILE* f = std::fopen(logFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    dup2(fileno(f), 2);
    setLogLevel(LogLevel::Access);
    Player p;
    {
        ServerHarness server(Backend::Sqlite);
        p = server.newPlayer();
        server.get("Login?user=" + p.user + "&password=" + p.password + "&imei=device-secret-42");
        server.get("HeartBeat?" + p.auth() + "&now_use_role=1&now_use_pet=1&meat=5");
        server.get("Register?user=someone1&password=hunter2hunter2");
    }
    setLogLevel(LogLevel::Errors);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(f);
    std::stringstream ss;
    ss << std::ifstream(logFile).rdbuf();
    const std::string log = ss.str();
    std::filesystem::remove(logFile);
    EXPECT_NE(log.find("access 127.0.0.1 Login 200 ret=0"), std::string::npos) << log;
    EXPECT_NE(log.find("HeartBeat"), std::string::npos);
    for (const std::string& secret :
         {p.password, p.skey, std::string("device-secret-42"), std::string("hunter2hunter2")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "leaked: " << secret;
}

}  // namespace
}  // namespace lumba::server::test
