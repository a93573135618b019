/*
 * Sends log lines to one process-wide sink, the installed one or a stderr sink built on first use,
 * and answers the capturing sink's text queries.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void StderrLogSink::Write(LogLevel level, std::string_view line) {
    if (level < minimum_) return;
    // The precision bounds the print, since a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(line.size()), line.data());
}

bool CaptureLogSink::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences: a line holding the text twice adds one.
int CaptureLogSink::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

namespace {
StderrLogSink& DefaultSink() {
    static StderrLogSink sink;
    return sink;
}
LogSink* g_sink = nullptr;
}  // namespace

namespace Log {
void SetSink(LogSink* sink) { g_sink = sink; }
// Resolves null here, so ScopedLogCapture saves a usable sink to restore.
LogSink* Sink() { return g_sink ? g_sink : &DefaultSink(); }
void Write(LogLevel level, std::string_view line) { Sink()->Write(level, line); }
}  // namespace Log

}  // namespace eng
