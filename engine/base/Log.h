#pragma once
// The engine log: one line per call, to stderr and to an optional sink
// (tests install one to read what was logged).

#include <functional>
#include <string>

namespace eng {

/// printf-style; a newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

/// Replaces the sink (null = stderr only). Returns the previous one.
using LogSink = std::function<void(const std::string&)>;
LogSink setLogSink(LogSink sink);
/// Silences stderr output (the sink still receives lines); used by benchmarks and bots.
void setLogQuiet(bool quiet);

}  // namespace eng
