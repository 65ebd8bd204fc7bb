#pragma once
// Server log lines on stderr. Callers pass only what is safe to log: the access log records the
// endpoint name, never a query, so passwords, session keys and device ids never reach it.
#include <string>

namespace lumba::server {
enum class LogLevel { Quiet, Errors, Access };
void setLogLevel(LogLevel level);
void logError(const std::string& line);
void logInfo(const std::string& line);
void logAccess(const std::string& ip, const std::string& endpoint, int status, int ret, double ms);
}  // namespace lumba::server
