#pragma once
// One log for the whole program. Front ends send it to stderr; tests install a
// capturing sink so that they can assert on the exact lines a game rule writes.

#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

const char* LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

class StderrLogSink : public LogSink {
public:
    explicit StderrLogSink(LogLevel minimum = LogLevel::Info) : minimum_(minimum) {}
    void Write(LogLevel level, std::string_view line) override;

private:
    LogLevel minimum_;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

class CaptureLogSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view line) override { lines.push_back({level, std::string(line)}); }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    std::vector<LogLine> lines;
};

namespace Log {
// The sink is not owned; nullptr restores the default stderr sink.
void SetSink(LogSink* sink);
LogSink* Sink();
void Write(LogLevel level, std::string_view line);
inline void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
inline void Info(std::string_view line) { Write(LogLevel::Info, line); }
inline void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
inline void Error(std::string_view line) { Write(LogLevel::Error, line); }
}  // namespace Log

// Installs a capturing sink for the lifetime of a test and restores the previous one.
class ScopedLogCapture {
public:
    ScopedLogCapture() : previous_(Log::Sink()) { Log::SetSink(&sink); }
    ~ScopedLogCapture() { Log::SetSink(previous_); }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureLogSink sink;

private:
    LogSink* previous_;
};

}  // namespace eng
