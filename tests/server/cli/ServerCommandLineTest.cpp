// The lumba-server command line: every option lands where the server reads it, bad command lines
// say why, and a database is logged without its credentials.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/cli/ServerCommandLine.h"

namespace lumba::server {
namespace {

ServerCommandLineResult parse(const std::vector<std::string>& args, const std::string& env = "") {
    return parseServerCommandLine(args, env);
}

TEST(ServerCommandLine, OptionsReachTheServerSettings) {
    const auto secretFile =
        std::filesystem::temp_directory_path() / ("lumba-cli-secret-" + std::to_string(getpid()));
    std::ofstream(secretFile) << "from-file\nsecond line\n";
    auto r = parse({"--listen",
                    "[::1]:9090",
                    "--db",
                    "postgresql://h/db",
                    "--economy",
                    "e.json",
                    "--allow-platform-login",
                    "--platform-password",
                    "pw",
                    "--payment-secret-file",
                    secretFile.string(),
                    "--session-idle",
                    "60",
                    "--session-max",
                    "600",
                    "--account-rate",
                    "2.5",
                    "--hash-cost",
                    "minimum",
                    "--threads",
                    "3",
                    "--connections-per-ip",
                    "0",
                    "--log-level",
                    "debug",
                    "--port-file",
                    "p.txt"},
                   "from-env");
    std::filesystem::remove(secretFile);
    ASSERT_EQ(r.error, "");
    const ServerOptions& o = r.line.options;
    EXPECT_EQ(o.host, "::1");
    EXPECT_EQ(o.port, 9090);
    EXPECT_EQ(o.database, "postgresql://h/db");
    EXPECT_EQ(o.economyFile, "e.json");
    EXPECT_TRUE(o.settings.allowPlatformLogin);
    EXPECT_EQ(o.settings.platformPassword, "pw");
    EXPECT_EQ(o.settings.paymentSecret, "from-file");
    EXPECT_EQ(o.settings.sessionIdleSeconds, 60);
    EXPECT_EQ(o.settings.sessionMaxSeconds, 600);
    EXPECT_DOUBLE_EQ(o.settings.accountPerMinute, 2.5);
    EXPECT_EQ(o.settings.hashCost.memLimit, HashCost::minimum().memLimit);
    EXPECT_EQ(o.limits.ioThreads, 3);
    EXPECT_EQ(o.limits.connectionsPerIp, 0);
    EXPECT_EQ(r.line.logLevel, LogLevel::Debug);
    EXPECT_EQ(r.line.portFile, "p.txt");

    auto none = parse({}, "from-env");
    ASSERT_EQ(none.error, "");
    EXPECT_EQ(none.line.options.port, 8080);
    EXPECT_EQ(none.line.options.settings.paymentSecret, "from-env");
    EXPECT_EQ(none.line.logLevel, LogLevel::Warning);
    EXPECT_FALSE(none.line.help);
    EXPECT_TRUE(parse({"-h"}).line.help);
}

TEST(ServerCommandLine, LogLevelsAndTheOlderLogSpelling) {
    const std::vector<std::pair<std::vector<std::string>, LogLevel>> cases = {
        {{"--log-level", "error"}, LogLevel::Error},
        {{"--log-level", "info"}, LogLevel::Info},
        {{"--log", "quiet"}, LogLevel::Quiet},
        {{"--log", "errors"}, LogLevel::Warning},
        {{"--log", "access"}, LogLevel::Info},
        // read left to right: the last one wins
        {{"--log", "quiet", "--log-level", "debug"}, LogLevel::Debug},
        {{"--log-level", "debug", "--log", "quiet"}, LogLevel::Quiet},
    };
    for (const auto& [args, level] : cases) {
        auto r = parse(args);
        EXPECT_EQ(r.error, "") << args[1];
        EXPECT_EQ(r.line.logLevel, level) << args[1];
    }
}

TEST(ServerCommandLine, BadCommandLinesSayWhy) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"8080"}, "unknown option 8080"},
        {{"--db"}, "--db needs a value"},
        {{"--listen", "--db", "sqlite:x.db"}, "--listen needs a value"},
        {{"--listen", "nonsense"}, "bad value for --listen: --listen wants HOST:PORT"},
        {{"--listen", "h:99999"}, "bad value for --listen: port out of range"},
        {{"--listen", "h:80x"}, "bad value for --listen"},
        {{"--threads", "4x"}, "bad value for --threads"},
        {{"--connections-per-ip", "-1"}, "bad value for --connections-per-ip: negative"},
        {{"--account-rate", "many"}, "bad value for --account-rate"},
        {{"--hash-cost", "max"}, "--hash-cost is default or minimum"},
        {{"--log", "loud"}, "--log is access, errors or quiet"},
        {{"--log-level", "access"}, "--log-level is error, warning, info or debug"},
        {{"--payment-secret-file", "/no/such/file"}, "cannot read the payment secret file"},
    };
    for (const auto& [args, reason] : cases) {
        std::vector<std::string> line = {"--listen", "127.0.0.1:1234"};
        line.insert(line.end(), args.begin(), args.end());
        auto r = parse(line);
        EXPECT_NE(r.error.find(reason), std::string::npos) << args[0] << ": " << r.error;
        EXPECT_EQ(r.line.options.port, 8080) << "nothing half-applied";
    }
}

TEST(ServerCommandLine, DatabasesAreLoggedWithoutCredentials) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"postgresql://lumba:s3cret@db.example:5432/lumba", "postgresql://db.example:5432/lumba"},
        {"postgres://u:pa/ss@w0rd@host/game", "postgres://host/game"},
        {"postgresql://host/game?password=s3cret&sslmode=require", "postgresql://host/game"},
        {"postgresql:///game", "postgresql:///game"},
        {"sqlite:/var/lib/lumba/lumba.db", "sqlite:/var/lib/lumba/lumba.db"},
    };
    for (const auto& [url, logged] : cases) EXPECT_EQ(databaseForLog(url), logged) << url;
    const std::string relative = databaseForLog("sqlite:lumba.db");
    EXPECT_EQ(relative, "sqlite:" + (std::filesystem::current_path() / "lumba.db").string());
}

}  // namespace
}  // namespace lumba::server
