/*
 * Writes log lines to stderr when their level passes a threshold that may change while other
 * threads log. The public functions choose a level and a prefix and hand the line to emit, which
 * filters first and then writes under a mutex, so lines from different threads do not mix.
 */
#include "server/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace lumba::server {
namespace {
std::atomic<LogLevel> gLevel{LogLevel::Warning};
std::mutex gMutex;

void emit(LogLevel level, const char* prefix, const std::string& line) {
    // Later enum values are more verbose, so a greater level is dropped: at Warning (2) an Info
    // line (3) is not written.
    if (level > gLevel.load()) return;  // Quiet is below every level
    std::lock_guard<std::mutex> lock(gMutex);
    std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}
}  // namespace

void setLogLevel(LogLevel level) {
    gLevel = level;
}

LogLevel logLevel() {
    return gLevel.load();
}

// Quiet has no spelling here, so it can be set only through setLogLevel.
bool parseLogLevel(const std::string& name, LogLevel& out) {
    static constexpr struct {
        const char* name;
        LogLevel level;
    } kNames[] = {{"error", LogLevel::Error},
                  {"warning", LogLevel::Warning},
                  {"info", LogLevel::Info},
                  {"debug", LogLevel::Debug}};
    for (const auto& n : kNames) {
        if (name == n.name) {
            out = n.level;
            return true;
        }
    }
    return false;
}

void logError(const std::string& line) {
    emit(LogLevel::Error, "lumba-server: error: ", line);
}
void logWarning(const std::string& line) {
    emit(LogLevel::Warning, "lumba-server: warning: ", line);
}
void logNotice(const std::string& line) {
    emit(LogLevel::Warning, "lumba-server: ", line);
}
void logInfo(const std::string& line) {
    emit(LogLevel::Info, "lumba-server: ", line);
}
void logDebug(const std::string& line) {
    emit(LogLevel::Debug, "lumba-server: ", line);
}
void logAccess(const std::string& ip, const std::string& endpoint, int status, int ret, double ms) {
    if (gLevel.load() < LogLevel::Info) return;  // the line is made once per request
    // Holds only the numbers; the endpoint and address can have any length and are joined as
    // strings.
    char buf[64];
    std::snprintf(buf, sizeof buf, " %d ret=%d %.2fms", status, ret, ms);
    emit(LogLevel::Info, "", "access " + ip + " " + endpoint + buf);
}
}  // namespace lumba::server
