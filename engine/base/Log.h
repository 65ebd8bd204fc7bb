#pragma once
// The engine log: one line per call, to stderr and to an optional sink
// (tests install one to read what was logged).
//
// Every line has a level. stderr shows the lines at or above the threshold
// (setLogLevel; default Warning), errors prefixed "error: " and warnings
// "warning: ". Notices are the few lines a user needs at the default level
// (where the game's server is, where the player's data is kept): shown at
// Warning and more verbose, hidden at Error.
//
// The sink receives every line of every level, notices included, whatever
// the threshold, without a prefix; so a test that installs a sink sees what
// it checks at any level.

#include <functional>
#include <string>

namespace eng {

/// Most severe first: a threshold shows its own level and the ones before it.
enum class LogLevel { Error, Warning, Info, Debug };

void setLogLevel(LogLevel level);
LogLevel logLevel();
/// Whether a line of `level` goes anywhere (stderr at this threshold, or a sink). Callers
/// that build a costly line (a whole file, say) ask first; the log functions skip the
/// formatting of an unwanted line themselves.
bool logWanted(LogLevel level);
/// "error", "warning", "info", "debug"; false (out untouched) for anything else.
bool parseLogLevel(const std::string& name, LogLevel& out);

/// printf-style; a newline is added.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// An info line.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

void logLine(LogLevel level, const std::string& line);
/// An info line.
void logLine(const std::string& line);

/// Replaces the sink (null = stderr only). Returns the previous one.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);
/// Silences stderr output (the sink still receives lines); used by benchmarks and bots.
void setLogQuiet(bool quiet);

}  // namespace eng
