#pragma once
// The log in the browser's console at its own level: info and debug lines as
// console.log, warnings as console.warn, errors as console.error, so that a test
// watching the page for errors sees exactly the game's errors.

#include "engine/core/Log.h"

namespace stackstead {

class WebLogSink : public eng::LogSink {
public:
    explicit WebLogSink(eng::LogLevel minimum) : minimum_(minimum) {}
    void Write(eng::LogLevel level, std::string_view line) override;

private:
    eng::LogLevel minimum_;
};

}  // namespace stackstead
