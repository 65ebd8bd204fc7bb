#include "server/core/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace lumba::server {
namespace {
std::atomic<LogLevel> gLevel{LogLevel::Errors};
std::mutex gMutex;
void emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(gMutex);
    std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

void setLogLevel(LogLevel level) {
    gLevel = level;
}
void logError(const std::string& line) {
    if (gLevel.load() != LogLevel::Quiet) emit("lumba-server: " + line);
}
void logInfo(const std::string& line) {
    if (gLevel.load() != LogLevel::Quiet) emit("lumba-server: " + line);
}
void logAccess(const std::string& ip, const std::string& endpoint, int status, int ret, double ms) {
    if (gLevel.load() != LogLevel::Access) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, " %d ret=%d %.2fms", status, ret, ms);
    emit("access " + ip + " " + endpoint + buf);
}
}  // namespace lumba::server
