#pragma once
// Server log lines on stderr, each after "lumba-server: " (errors and warnings also say so).
// Callers pass only what is safe to log: the access log records the endpoint name, never a query,
// so passwords, session keys and device ids never reach it.
//
// A line is shown when its level is at or above the threshold (default Warning). Notices are the
// few lines an operator needs at the default level (where the server listens, where its data is
// kept): shown at Warning and more verbose, hidden at Error. Access lines are Info.
#include <string>

namespace lumba::server {

/// Least verbose first. Quiet shows nothing at all.
enum class LogLevel {
    Quiet,
    Error,
    Warning,
    Info,
    Debug,
    // The values of the older `--log errors|access` option.
    Errors = Warning,
    Access = Info,
};
void setLogLevel(LogLevel level);
LogLevel logLevel();
/// "error", "warning", "info", "debug"; false (out untouched) for anything else.
bool parseLogLevel(const std::string& name, LogLevel& out);

void logError(const std::string& line);
void logWarning(const std::string& line);
void logNotice(const std::string& line);
void logInfo(const std::string& line);
void logDebug(const std::string& line);
void logAccess(const std::string& ip, const std::string& endpoint, int status, int ret, double ms);
}  // namespace lumba::server
