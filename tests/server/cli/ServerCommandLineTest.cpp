// The lumba-server command line: every option lands where the server reads it, bad command lines
// say why, a config file gives the same settings (the command line wins) and names the line of a
// fault, the operator's commands take their arguments, and a database is logged without its
// credentials.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/cli/ServerCommandLine.h"

namespace lumba::server {
namespace {

ServerCommandLineResult parse(const std::vector<std::string>& args, const std::string& env = "",
                              const std::string& defaultConfig = "") {
    return parseServerCommandLine(args, env, defaultConfig);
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

/// A file of its own for one test, removed when the test ends.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& text)
        : path_(std::filesystem::temp_directory_path() /
                ("lumba-cli-" + name + "-" + std::to_string(getpid()))) {
        std::ofstream(path_) << text;
    }
    ~TempFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST(ServerConfigFile, SettingsReachTheServerAndTheCommandLineWins) {
    TempFile secret("secret", "s3cret-from-file\r\n");
    TempFile password("password", "pw-from-file\n");
    TempFile conf("conf",
                  "# the service's settings\n"
                  "\n"
                  "  listen = 0.0.0.0:9000  \n"
                  "db=postgresql://db.example/lumba\n"
                  "allow-platform-login = yes\n"
                  "payment-secret-file = " +
                      secret.path() +
                      "\n"
                      "platform-password-file = " +
                      password.path() +
                      "\n"
                      "session-idle = 90\n"
                      "log-level = info\n");
    auto r = parse({"--config", conf.path(), "--listen", "127.0.0.1:7000", "--log", "quiet"},
                   "from-env");
    ASSERT_EQ(r.error, "");
    const ServerOptions& o = r.line.options;
    EXPECT_EQ(o.host, "127.0.0.1");  // the command line wins
    EXPECT_EQ(o.port, 7000);
    EXPECT_EQ(r.line.logLevel, LogLevel::Quiet);
    EXPECT_EQ(o.database, "postgresql://db.example/lumba");  // the file where it is alone
    EXPECT_TRUE(o.settings.allowPlatformLogin);
    EXPECT_EQ(o.settings.paymentSecret, "s3cret-from-file");
    EXPECT_EQ(o.settings.platformPassword, "pw-from-file");
    EXPECT_EQ(o.settings.sessionIdleSeconds, 90);
    EXPECT_EQ(r.line.configFile, conf.path());

    // The default file is read when --config is absent, and --config replaces it.
    auto byDefault = parse({}, "", conf.path());
    ASSERT_EQ(byDefault.error, "");
    EXPECT_EQ(byDefault.line.options.port, 9000);
    TempFile other("other", "listen = 127.0.0.1:9100\n");
    auto replaced = parse({"--config=" + other.path()}, "", conf.path());
    ASSERT_EQ(replaced.error, "");
    EXPECT_EQ(replaced.line.options.port, 9100);
    EXPECT_EQ(replaced.line.options.database, "sqlite:lumba.db");
    EXPECT_FALSE(parse({"--config", other.path()}).line.options.settings.allowPlatformLogin);
}

TEST(ServerConfigFile, TheShippedSampleIsValid) {
    auto r = parse({"--config", std::string(LUMBA_SOURCE_DIR) + "/server/dist/server.conf"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.line.options.database, "sqlite:/var/lib/lumba/lumba.db");
    EXPECT_EQ(r.line.options.port, 8080);
}

TEST(ServerConfigFile, FaultsNameTheLineButNeverTheValue) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"listen = h:99999", ":2: bad value for --listen: port out of range"},
        {"threads = hunter2x", ":2: bad value for --threads: not a whole number"},
        {"frobnicate = 1", ":2: unknown setting frobnicate"},
        {"just words hunter2", ":2: expected NAME = VALUE"},
        {"= hunter2", ":2: a setting without a name"},
        {"allow-platform-login = hunter2", ":2: allow-platform-login is yes or no"},
        {"config = /etc/hunter2", ":2: config is not a config file setting"},
        {"platform-password =", ":2: --platform-password needs a value"},
        {"payment-secret-file = /no/such/hunter2", ":2: bad value for --payment-secret-file"},
    };
    for (const auto& [line, reason] : cases) {
        TempFile conf("bad", "# first\n" + line + "\nlisten = 127.0.0.1:1\n");
        auto r = parse({"--config", conf.path()});
        EXPECT_EQ(r.error.rfind(conf.path() + reason, 0), 0u) << line << ": " << r.error;
        EXPECT_EQ(r.error.find("hunter2"), std::string::npos) << r.error;
        EXPECT_EQ(r.line.options.port, 8080) << "nothing half-applied";
    }
    auto missing = parse({"--config", "/no/such/server.conf"});
    EXPECT_EQ(missing.error, "/no/such/server.conf: cannot read the config file");
    EXPECT_NE(parse({"--config"}).error.find("--config needs a value"), std::string::npos);
}

TEST(ServerCommandLine, OperatorCommandsTakeTheirArguments) {
    auto backup = parse({"backup", "/srv/copy.db", "--db", "sqlite:/var/lib/lumba/lumba.db"});
    ASSERT_EQ(backup.error, "");
    EXPECT_EQ(backup.line.command, ServerCommand::Backup);
    EXPECT_EQ(backup.line.commandFile, "/srv/copy.db");
    EXPECT_EQ(backup.line.options.database, "sqlite:/var/lib/lumba/lumba.db");
    EXPECT_EQ(parse({"restore", "c.db"}).line.command, ServerCommand::Restore);

    auto migrate = parse({"migrate", "--to", "postgresql://h/db", "--from=sqlite:old.db"});
    ASSERT_EQ(migrate.error, "");
    EXPECT_EQ(migrate.line.command, ServerCommand::Migrate);
    EXPECT_EQ(migrate.line.migrateTo, "postgresql://h/db");
    EXPECT_EQ(migrate.line.options.database, "sqlite:old.db");
    // Without --from the source is the database the server would serve.
    EXPECT_EQ(parse({"migrate", "--db", "sqlite:x.db", "--to", "postgresql://h/db"})
                  .line.options.database,
              "sqlite:x.db");

    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"backup"}, "backup needs the FILE of the copy"},
        {{"backup", "--db", "sqlite:x.db"}, "backup needs the FILE of the copy"},
        {{"migrate", "--from", "sqlite:x.db"}, "migrate needs --to URL"},
        {{"migrate", "--to"}, "--to needs a value"},
        {{"--to", "postgresql://h/db"}, "unknown option --to"},
    };
    for (const auto& [args, reason] : bad)
        EXPECT_NE(parse(args).error.find(reason), std::string::npos) << args[0];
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
