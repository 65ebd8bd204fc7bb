/*
 * Turns log calls into single lines for stderr and an optional sink. The printf-style functions
 * pass through a check that drops unwanted lines before formatting; the finished text then goes to
 * one function that writes it under a mutex. That mutex also guards the sink and the quiet flag,
 * while the threshold and a flag for the sink's presence are atomics, so the early check takes no
 * lock.
 */
#include "engine/base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace eng {
namespace {
std::mutex& logMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkRef() {
    static LogSink sink;
    return sink;
}
bool quietFlag = false;
std::atomic<LogLevel> threshold{LogLevel::Warning};
std::atomic<bool> sinkSet{false};  // mirrors sinkRef() != null, read without the lock

/// A notice ranks with warnings: shown unless only errors are.
enum class Kind { Error, Warning, Notice, Info, Debug };

// Smaller enum values are more severe, so a line is shown when its level is <= the threshold. A
// notice maps to Warning: at threshold Warning 1 <= 1 shows it, at Error 1 <= 0 does not.
LogLevel levelOf(Kind kind) {
    switch (kind) {
        case Kind::Error:
            return LogLevel::Error;
        case Kind::Warning:
        case Kind::Notice:
            return LogLevel::Warning;
        case Kind::Info:
            return LogLevel::Info;
        case Kind::Debug:
            return LogLevel::Debug;
    }
    return LogLevel::Debug;
}

Kind kindOf(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return Kind::Error;
        case LogLevel::Warning:
            return Kind::Warning;
        case LogLevel::Info:
            return Kind::Info;
        case LogLevel::Debug:
            return Kind::Debug;
    }
    return Kind::Debug;
}

const char* prefixOf(Kind kind) {
    if (kind == Kind::Error) return "error: ";
    if (kind == Kind::Warning) return "warning: ";
    return "";
}

// The sink runs while the non-recursive log mutex is held, so lines from different threads never
// interleave, but a sink must not itself log or call setLogSink() or setLogQuiet().
void emit(Kind kind, const std::string& line) {
    const bool shown = levelOf(kind) <= threshold.load();
    std::lock_guard<std::mutex> lock(logMutex());
    if (shown && !quietFlag) std::fprintf(stderr, "%s%s\n", prefixOf(kind), line.c_str());
    if (sinkRef()) sinkRef()(line);
}

__attribute__((format(printf, 2, 0))) void emitFormatted(Kind kind, const char* format,
                                                         va_list args) {
    // A line nobody sees is not formatted: debug dumps cost nothing at the usual levels.
    if (!logWanted(levelOf(kind))) return;
    va_list copy;
    // The first vsnprintf only measures and uses up its va_list, so it gets a copy and `args`
    // stays usable for the second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One extra byte holds the terminator: "abc" gives n = 3 and a buffer of 4. An empty or failed
    // format yields an empty line.
    std::vector<char> buf(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
    if (n > 0) std::vsnprintf(buf.data(), buf.size(), format, args);
    emit(kind, std::string(buf.data()));
}
}  // namespace

void setLogLevel(LogLevel level) {
    threshold = level;
}

LogLevel logLevel() {
    return threshold.load();
}

// The relaxed read may briefly lag a sink change on another thread; emit() looks at the sink
// itself again under the lock.
bool logWanted(LogLevel level) {
    return level <= threshold.load() || sinkSet.load(std::memory_order_relaxed);
}

bool parseLogLevel(const std::string& name, LogLevel& out) {
    static constexpr struct {
        const char* name;
        LogLevel level;
    } kNames[] = {{"error", LogLevel::Error},
                  {"warning", LogLevel::Warning},
                  {"info", LogLevel::Info},
                  {"debug", LogLevel::Debug}};
    for (const auto& n : kNames) {
        // The match is exact and case-sensitive, so "Info" is refused.
        if (name == n.name) {
            out = n.level;
            return true;
        }
    }
    return false;
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(Kind::Error, format, args);
    va_end(args);
}

void logWarning(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(Kind::Warning, format, args);
    va_end(args);
}

void logNotice(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(Kind::Notice, format, args);
    va_end(args);
}

void logInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(Kind::Info, format, args);
    va_end(args);
}

void logDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(Kind::Debug, format, args);
    va_end(args);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emitFormatted(Kind::Info, format, args);
    va_end(args);
}

void logLine(LogLevel level, const std::string& line) {
    if (logWanted(level)) emit(kindOf(level), line);
}

void logLine(const std::string& line) {
    emit(Kind::Info, line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    LogSink old = std::move(sinkRef());
    sinkRef() = std::move(sink);
    // Updated under the same lock as the sink, so the two agree whenever the mutex is free.
    sinkSet = static_cast<bool>(sinkRef());
    return old;
}

void setLogQuiet(bool quiet) {
    std::lock_guard<std::mutex> lock(logMutex());
    quietFlag = quiet;
}

}  // namespace eng
