/*
 * Builds the server's settings from three layers: built-in defaults, then a config file, then the
 * command line. parseServerCommandLine first takes out the command word and the options that must
 * be known early, turns the file into the same "--NAME VALUE" arguments, puts them in front of the
 * user's and parses the joined list once with CLI11. defineOptions is the single table of options,
 * shared by the real parse, the check of each file line and the help text. Its callbacks write
 * straight into the ServerCommandLine they were given, so that object must outlive the CLI::App.
 */
#include "server/cli/ServerCommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "server/cli/ServerConfigFile.h"

namespace lumba::server {
namespace {

// The whole text must be the number: "12x" stops at the x and is refused, as are "+5", " 5" and a
// value too big for int. `out` may already hold 12 by then, so a caller must not use it after
// false.
bool parseInt(const std::string& text, int& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Looser than parseInt: strtod also takes leading blanks, fractions and exponents such as "1e2".
// `out` is written even when the text is refused.
bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

/// Why a value is refused; empty when `apply` took it.
using Apply = std::function<std::string(const std::string&)>;

/// An option with one value, handed to `apply` as it is read (left to right, so a repeated
/// option keeps its last value). A missing value fails with "NAME needs a value", a refused one
/// with "bad value for NAME: why".
void addValue(CLI::App& app, const std::string& name, const std::string& valueName,
              const std::string& help, Apply apply) {
    // `name` and `apply` are captured by value because CLI11 calls this during the parse, after
    // addValue has returned.
    auto check = [name, apply = std::move(apply)](const std::string& v) {
        if (v.empty()) throw CLI::ValidationError(name + " needs a value");
        const std::string why = apply(v);
        if (!why.empty()) throw CLI::ValidationError("bad value for " + name + ": " + why);
    };
    // trigger_on_parse runs the callback at each occurrence instead of once at the end. Options
    // that share a field depend on it: with --platform-password and --platform-password-file, or
    // --log and --log-level, the one further right wins.
    app.add_option_function<std::string>(name, check, help)
        ->type_name(valueName)
        ->expected(0, 1)  // a missing value reaches `check` as "" and gets its message
        ->trigger_on_parse();
}

/// A secret kept in a file of its own: its first line, without a trailing CR.
bool firstLine(const std::string& path, std::string& out) {
    std::ifstream in(path);
    // False means the file did not open, and `out` then keeps its old value; an empty file gives
    // "".
    if (!in) return false;
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out = line;
    return true;
}

// The returned function keeps a reference to `out`, so the int must live until the parse is over.
Apply wholeNumber(int& out) {
    return [&out](const std::string& v) -> std::string {
        return parseInt(v, out) ? "" : "not a whole number";
    };
}

// Each option names the field it fills, and its help text states the default by hand, so a changed
// default must be changed there too. A new switch also belongs in isSwitch, or a config file
// cannot set it.
void defineOptions(CLI::App& app, ServerCommandLine& c) {
    app.set_help_flag();  // --help is an option like the others; main prints serverHelpText()
    app.allow_extras();   // unknown arguments are reported by parseServerCommandLine
    app.get_formatter()->column_width(32);
    ServerOptions& o = c.options;
    // Takes the text unchecked; the empty string it returns means "accepted". Missing values never
    // get here, since addValue refuses them first.
    auto text = [](std::string& out) {
        return [&out](const std::string& v) {
            out = v;
            return std::string();
        };
    };

    addValue(app, "--listen", "HOST:PORT",
             "address to serve (default 127.0.0.1:8080; port 0 = any free port)",
             [&o](const std::string& v) -> std::string {
                 // The last colon splits host and port, so an IPv6 host may hold colons of its
                 // own: "[::1]:8080" splits into "[::1]" and "8080", and the brackets are then
                 // dropped to leave "::1".
                 const size_t colon = v.rfind(':');
                 if (colon == std::string::npos) return "--listen wants HOST:PORT";
                 // The port is read into an int and range-checked before the cast, because
                 // uint16_t would wrap: 70000 would become 4464.
                 int port = 0;
                 if (!parseInt(v.substr(colon + 1), port)) return "the port is not a number";
                 if (port < 0 || port > 65535) return "port out of range";
                 o.host = v.substr(0, colon);
                 if (o.host.size() > 2 && o.host.front() == '[')
                     o.host = o.host.substr(1, o.host.size() - 2);
                 o.port = static_cast<uint16_t>(port);
                 return "";
             });
    addValue(app, "--db", "URL",
             "sqlite:PATH (default sqlite:lumba.db) or postgresql://... (servers may share it)",
             text(o.database));
    addValue(app, "--economy", "FILE",
             "economy file (JSON; default: the built-in server/economy/default.json)",
             text(o.economyFile));
    app.add_flag("--allow-platform-login", o.settings.allowPlatformLogin,
                 "accept platform-account logins (off: they share one fixed password)");
    addValue(app, "--platform-password", "P", "the platform-account password (default 731946)",
             text(o.settings.platformPassword));
    addValue(app, "--platform-password-file", "F",
             "the platform-account password, read from the first line of F",
             [&o](const std::string& v) -> std::string {
                 return firstLine(v, o.settings.platformPassword)
                            ? ""
                            : "cannot read the platform password file";
             });
    addValue(app, "--payment-secret-file", "F",
             "the payment sandbox secret (else env LUMBA_PAYMENT_SECRET; none: no PayConfirm)",
             [&o](const std::string& v) -> std::string {
                 return firstLine(v, o.settings.paymentSecret)
                            ? ""
                            : "cannot read the payment secret file";
             });
    addValue(app, "--replay-checker", "PATH",
             "program that re-plays replays to check scores (default: lumba next to the server)",
             text(o.settings.replayCheck.checkerPath));
    addValue(app, "--daily-secret-file", "F",
             "key of the daily challenge draw (none: one kept in the database)",
             [&o](const std::string& v) -> std::string {
                 std::ifstream in(v);
                 if (!in) return "cannot read the daily secret file";
                 std::getline(in, o.settings.dailySecret);
                 // Refuses an empty first line, so a blank file is not taken for a secret.
                 return o.settings.dailySecret.empty() ? "the daily secret file is empty" : "";
             });
    addValue(app, "--session-idle", "SECONDS", "end sessions unused this long (default 1800)",
             wholeNumber(o.settings.sessionIdleSeconds));
    addValue(app, "--session-max", "SECONDS", "end sessions this long after login (default 86400)",
             wholeNumber(o.settings.sessionMaxSeconds));
    addValue(app, "--account-rate", "N",
             "AutoRegister/Register/Login per minute and IP (default 30, 0 = off)",
             [&o](const std::string& v) -> std::string {
                 return parseNumber(v, o.settings.accountPerMinute) ? "" : "not a number";
             });
    addValue(app, "--hash-cost", "default|minimum", "argon2id cost (minimum is for tests only)",
             [&o](const std::string& v) -> std::string {
                 if (v == "minimum")
                     o.settings.hashCost = HashCost::minimum();
                 else if (v == "default")
                     o.settings.hashCost = HashCost::production();
                 else
                     return "--hash-cost is default or minimum";
                 return "";
             });
    addValue(app, "--threads", "N",
             "I/O threads (default: one per core the process may run on, as taskset sets)",
             wholeNumber(o.limits.ioThreads));
    addValue(app, "--connections-per-ip", "N",
             "open connections one address may hold (default 256, 0 = no cap; behind a proxy "
             "every player has the proxy's address)",
             [&o](const std::string& v) -> std::string {
                 // wholeNumber would let -1 through; here a negative cap is refused, while 0 stays
                 // valid as "no cap".
                 if (!parseInt(v, o.limits.connectionsPerIp)) return "not a whole number";
                 return o.limits.connectionsPerIp < 0 ? "negative" : "";
             });
    addValue(app, "--log-level", "LEVEL",
             "error|warning|info|debug (default warning; info adds the access log)",
             [&c](const std::string& v) -> std::string {
                 return parseLogLevel(v, c.logLevel) ? ""
                                                     : "--log-level is error, warning, info "
                                                       "or debug";
             });
    addValue(app, "--log", "access|errors|quiet",
             "older spelling of --log-level: info, warning, or nothing",
             [&c](const std::string& v) -> std::string {
                 if (v == "access")
                     c.logLevel = LogLevel::Access;
                 else if (v == "errors")
                     c.logLevel = LogLevel::Errors;
                 else if (v == "quiet")
                     c.logLevel = LogLevel::Quiet;
                 else
                     return "--log is access, errors or quiet";
                 return "";
             });
    addValue(app, "--port-file", "FILE", "write the bound port to FILE once listening",
             text(c.portFile));
    // Read before the other options (parseServerCommandLine takes it out); here for --help.
    addValue(app, "--config", "FILE",
             std::string("config file: NAME = VALUE lines of these options (default ") +
                 kDefaultConfigFile + " when installed); the command line wins",
             [](const std::string&) { return std::string(); });
    // An ordinary flag, so it does not stop the parse: "--help --threads x" still fails on the bad
    // thread count.
    app.add_flag("-h,--help", c.help, "this text");
}

/// Options a config file cannot set: they choose the file or print the help.
bool onlyOnTheCommandLine(const std::string& name) {
    // Names are compared as they stand in the file, without the leading dashes.
    return name == "config" || name == "help" || name == "h";
}

/// Switches: in a file they take yes or no, on the command line they stand alone.
bool isSwitch(const std::string& name) {
    // Must list the add_flag options of defineOptions that a file may set. One left out would be
    // passed on as "--NAME yes", and the stray "yes" would make the line fail as an unknown
    // setting.
    return name == "allow-platform-login";
}

/// Parses `args` into `line` (which holds the defaults); returns the error text or "".
std::string parseOptions(const std::vector<std::string>& args, ServerCommandLine& line) {
    // A new App for each call, since its options are bound to the fields of one particular `line`.
    CLI::App app("", "lumba-server");
    defineOptions(app, line);
    std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 reads from the back
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // The texts thrown in addValue come out here unchanged. `line` may be partly filled by
        // now; callers drop it or reset it to the defaults.
        return e.what();
    }
    // allow_extras puts arguments that match no option here, stray words included; the first one
    // is reported.
    if (!app.remaining().empty()) return "unknown option " + app.remaining().front();
    return "";
}

/// Takes `--NAME VALUE` and `--NAME=VALUE` out of `args`; the last one given is kept in `out`.
/// Returns false with `error` when the value is missing.
bool takeOption(std::vector<std::string>& args, const std::string& name, std::string& out,
                bool& given, std::string& error) {
    // Arguments that do not match are kept in their order. `args` is replaced only on success, so
    // an error leaves it whole.
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == name) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = name + " needs a value";
                return false;
            }
            // The ++i steps over the value, so it is not looked at again as an argument.
            out = args[++i];
            given = true;
        } else if (args[i].rfind(name + "=", 0) == 0) {
            // The + 1 skips the equals sign: for "--to=sqlite:b.db" the name has 4 characters and
            // the value starts at 5.
            out = args[i].substr(name.size() + 1);
            given = true;
            if (out.empty()) {
                error = name + " needs a value";
                return false;
            }
        } else {
            rest.push_back(args[i]);
        }
    }
    args = std::move(rest);
    return true;
}

/// The file's settings as command-line options, each checked on its own so an error names its
/// line. The text of an error never holds the value.
std::string optionsOfFile(const std::string& path, const ServerCommandLine& defaults,
                          std::vector<std::string>& out) {
    ConfigFileResult file = readConfigFile(path);
    if (!file.error.empty()) return file.error;
    for (const ConfigSetting& s : file.settings) {
        const std::string where = path + ":" + std::to_string(s.line) + ": ";
        if (onlyOnTheCommandLine(s.name)) return where + s.name + " is not a config file setting";
        std::vector<std::string> args;
        if (isSwitch(s.name)) {
            bool on = false;
            if (!parseSwitch(s.value, on)) return where + s.name + " is yes or no";
            // "no" adds no argument at all; the empty list then passes the check below.
            if (on) args.push_back("--" + s.name);
        } else {
            args = {"--" + s.name, s.value};
        }
        // The trial parse works on a copy of the defaults, so it leaves nothing behind but its
        // error text. The values count only when parseServerCommandLine parses the full list,
        // which means a secret file named in the config is read twice.
        ServerCommandLine scratch = defaults;
        const std::string why = parseOptions(args, scratch);
        // parseOptions would speak of "--NAME"; in a file the setting has no dashes, so the
        // message is rebuilt. The test relies on the exact wording parseOptions uses.
        if (why.rfind("unknown option", 0) == 0) return where + "unknown setting " + s.name;
        if (!why.empty()) return where + why;
        out.insert(out.end(), args.begin(), args.end());
    }
    return "";
}

}  // namespace

ServerCommandLineResult parseServerCommandLine(const std::vector<std::string>& args,
                                               const std::string& envPaymentSecret,
                                               const std::string& defaultConfigFile) {
    ServerCommandLineResult r;
    r.line.options.port = 8080;
    r.line.options.settings.paymentSecret = envPaymentSecret;
    // Taken after the port and the environment's secret are set, so the file checks and the reset
    // in `fail` start from those values too.
    const ServerCommandLine defaults = r.line;
    // Puts the defaults back along with the error, so a caller never sees options from a failed
    // parse.
    auto fail = [&](std::string why) {
        r.error = std::move(why);
        r.line = defaults;
        return r;
    };
    std::vector<std::string> rest = args;
    ServerCommandLine& line = r.line;
    if (!rest.empty() && (rest[0] == "backup" || rest[0] == "restore")) {
        line.command = rest[0] == "backup" ? ServerCommand::Backup : ServerCommand::Restore;
        // A leading dash means the FILE was left out: "backup --db URL" must not take "--db" as
        // the path of the copy.
        if (rest.size() < 2 || rest[1].empty() || rest[1][0] == '-')
            return fail(rest[0] + " needs the FILE of the copy");
        line.commandFile = rest[1];
        // The command word and its file are removed because the parser would report them as
        // unknown options.
        rest.erase(rest.begin(), rest.begin() + 2);
    } else if (!rest.empty() && rest[0] == "migrate") {
        line.command = ServerCommand::Migrate;
        rest.erase(rest.begin());
    }
    std::string error, from;
    bool fromGiven = false, toGiven = false, configGiven = false;
    // --from and --to are not in defineOptions, so they are taken out here for migrate. With
    // another command they stay in `rest` and end as unknown options.
    if (line.command == ServerCommand::Migrate &&
        (!takeOption(rest, "--from", from, fromGiven, error) ||
         !takeOption(rest, "--to", line.migrateTo, toGiven, error)))
        return fail(error);
    if (line.command == ServerCommand::Migrate && !toGiven)
        return fail("migrate needs --to URL, the database to fill");
    std::string config = defaultConfigFile;
    // Leaves `config` at the default file when the option is absent. It has to come out before the
    // main parse, because the file's settings must be placed in front of the other arguments.
    if (!takeOption(rest, "--config", config, configGiven, error)) return fail(error);

    std::vector<std::string> all;
    if (!config.empty()) {
        const std::string why = optionsOfFile(config, defaults, all);
        if (!why.empty()) return fail(why);
        line.configFile = config;
    }
    // The order makes the command line win: "db = sqlite:a.db" in the file and "--db sqlite:b.db"
    // typed give sqlite:b.db, as the later value overwrites the earlier one.
    all.insert(all.end(), rest.begin(), rest.end());
    const std::string why = parseOptions(all, line);
    if (!why.empty()) return fail(why);
    // Applied after the parse, so --from beats a --db from the file or the command line.
    if (fromGiven) line.options.database = from;
    return r;
}

// Nothing is parsed; the options are bound to a throwaway object just to let CLI11 lay out their
// names and help texts.
std::string serverHelpText() {
    ServerCommandLine unused;
    CLI::App app("", "lumba-server");
    defineOptions(app, unused);
    return app.help();
}

std::string databaseForLog(const std::string& url) {
    if (url.rfind("sqlite:", 0) == 0) {
        std::error_code ec;
        // The error_code form does not throw on a filesystem error; the path is then shown as it
        // was given. 7 is the length of "sqlite:".
        const std::filesystem::path file = std::filesystem::absolute(url.substr(7), ec);
        return "sqlite:" + (ec ? url.substr(7) : file.string());
    }
    const size_t scheme = url.find("://");
    // Text without a scheme is not echoed, since there is no telling which part of it is secret.
    if (scheme == std::string::npos) return "(unrecognised database URL)";
    std::string rest = url.substr(scheme + 3);
    rest = rest.substr(0, rest.find('?'));  // parameters may carry a password
    // and so may user:password@ (the last @: a password typed unencoded may hold / or @)
    const size_t at = rest.rfind('@');
    if (at != std::string::npos) rest = rest.substr(at + 1);
    return url.substr(0, scheme + 3) + rest;
}

}  // namespace lumba::server
