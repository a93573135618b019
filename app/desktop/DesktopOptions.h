#pragma once
// The window program's command line.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/ui/ScreenInsets.h"

namespace stackstead {

struct DesktopOptions {
    GameOptions game;
    std::string assets;      // empty: found next to the program
    std::string screenshot;  // a PNG to write after `frames` frames, then exit
    std::string input;       // a touch script (see TouchScript.h)
    std::string console;     // a console script played in the window (see Console.h)
    bool drawSteps = true;   // with a console script: draw every stepped frame, or only its pictures
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int frames = -1;                // frames to run; -1 runs until the window closes
    int reportFrames = 0;           // > 0: print the update and render times over that many frames
    int width = 540, height = 960;  // window size in screen coordinates
    // Pixels of the window kept clear of interactive and text interface, as a
    // phone's notch and rounded corners would; none unless given.
    eng::ScreenInsets safeArea;
    bool safeAreaGiven = false;
    float pixelsPerPoint = 0;  // window pixels per point; 0: the framebuffer's per window coordinate
    eng::LogLevel logLevel = eng::LogLevel::Info;
    bool keepData = false;  // keep the scratch data folder of a scripted run
    bool help = false;

    // Runs that a script or a frame count drives: they get a scratch data folder
    // unless one is given.
    bool scripted() const {
        return !input.empty() || !console.empty() || !screenshot.empty() || frames >= 0 || reportFrames > 0;
    }
};

// Returns false with `error` naming the option at fault.
bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& options, std::string& error);
// For main: nothing when the program goes on, else the exit status after printing
// the help on `out` (0) or the error on `err` (2).
std::optional<int> ReadDesktopOptions(const std::vector<std::string>& args, DesktopOptions& options, std::ostream& out,
                                      std::ostream& err);
std::string DesktopHelp();

}  // namespace stackstead
