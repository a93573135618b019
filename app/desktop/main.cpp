// stackstead: the game in a window. With --screenshot it renders a number of
// frames, writes a PNG and exits; with --report-frames it prints frame times;
// with --console it plays a console script in the window.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/common/Console.h"
#include "app/common/QuitSignals.h"
#include "app/common/ScratchFolder.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopOptions.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    stackstead::DesktopOptions options;
    if (std::optional<int> status = stackstead::ReadDesktopOptions(std::vector<std::string>(argv + 1, argv + argc),
                                                                   options, std::cout, std::cerr))
        return *status;
    std::string error;
    if (!options.console.empty()) {
        // Refused as the headless program refuses it, before a window opens.
        std::ifstream script;
        if (!stackstead::Console::OpenScript(options.console, script, error)) {
            std::cerr << error << "\n";
            return 2;
        }
    }
    // Scripted runs start from no save and leave the player's own alone.
    stackstead::ScratchFolder scratch;
    if (options.scripted() && options.game.dataDir.empty()) {
        if (!scratch.Create("stackstead-run", error)) {
            std::fprintf(stderr, "stackstead: %s\n", error.c_str());
            return 2;
        }
        scratch.Keep(options.keepData);
        options.game.dataDir = scratch.path();
        options.game.scratchData = true;
        if (scratch.kept()) std::fprintf(stderr, "data folder (kept): %s\n", scratch.path().c_str());
    }
    eng::StderrLogSink sink(options.logLevel);
    eng::Log::SetSink(&sink);
    // Before the game starts: from its first frame a Ctrl+C closes it as the window would.
    stackstead::QuitSignals::Install();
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
            if (int signal = stackstead::QuitSignals::Received()) code = stackstead::QuitSignals::ExitStatus(signal);
        }
    }
    eng::Log::SetSink(nullptr);
    return code;
}
