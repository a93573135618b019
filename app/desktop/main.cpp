// stackstead: the game in a window. With --screenshot it renders a number of
// frames, writes a PNG and exits; with --report-frames it prints frame times.

#include <cstdio>
#include <string>
#include <vector>

#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopOptions.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    stackstead::DesktopOptions options;
    std::string error;
    if (!stackstead::ParseDesktopOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), stackstead::DesktopUsage());
        return 2;
    }
    if (options.help) {
        std::printf("%s", stackstead::DesktopUsage());
        return 0;
    }
    eng::StderrLogSink sink(eng::LogLevel::Info);
    eng::Log::SetSink(&sink);
    int code = 0;
    {
        stackstead::DesktopApp app;
        if (!app.Start(options, argv[0], error)) {
            std::fprintf(stderr, "stackstead: %s\n", error.c_str());
            code = 1;
        } else {
            while (app.Frame()) {
            }
            code = app.exitCode();
        }
    }
    eng::Log::SetSink(nullptr);
    return code;
}
