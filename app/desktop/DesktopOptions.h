#pragma once
// The window program's command line.

#include <string>
#include <vector>

#include "app/common/GameApp.h"

namespace stackstead {

struct DesktopOptions {
    GameOptions game;
    std::string assets;      // empty: found next to the program
    std::string screenshot;  // a PNG to write after `frames` frames, then exit
    std::string input;       // a touch script (see TouchScript.h)
    std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int frames = -1;                // frames to run; -1 runs until the window closes
    int reportFrames = 0;           // > 0: print the update and render times over that many frames
    int width = 540, height = 960;  // window size in screen coordinates
    bool help = false;
};

// Returns false with `error` naming the option at fault.
bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& options, std::string& error);
const char* DesktopUsage();

}  // namespace stackstead
