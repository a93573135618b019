/*
 * Filters log lines by minimum_ and passes the rest to Emscripten's console calls.
 */
#include "app/web/WebLogSink.h"

#include <emscripten/console.h>

#include <string>

namespace stackstead {

void WebLogSink::Write(eng::LogLevel level, std::string_view line) {
    if (level < minimum_) return;
    // The console calls need a terminating null, which a string_view does not promise.
    std::string text(line);
    if (level >= eng::LogLevel::Error)
        emscripten_console_error(text.c_str());
    else if (level == eng::LogLevel::Warning)
        emscripten_console_warn(text.c_str());
    else
        emscripten_console_log(text.c_str());
}

}  // namespace stackstead
