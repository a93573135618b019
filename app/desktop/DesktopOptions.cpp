/*
 * Turns the command line into a DesktopOptions, or into an exit status when the program should not
 * go on. The help text and the parser build the same option table, so an option is described and
 * accepted from one declaration. Parsing runs in two stages: the table checks the arguments, then
 * the values are copied out and combinations that contradict each other are refused with a
 * message. Later checks read fields filled earlier, so the order of the steps matters.
 */
#include "app/desktop/DesktopOptions.h"

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <tuple>

#include "app/common/Console.h"
#include "app/common/Options.h"

namespace stackstead {

namespace {
// Built anew for each call. The window size and font shown as defaults are taken from a fresh
// DesktopOptions, so the table follows when the struct changes.
Options DesktopTable() {
    const DesktopOptions defaults;
    Options o(
        "usage: stackstead [OPTION]...\n"
        "The game in a window. Click or touch to start the level and drag to steer; WASD or the\n"
        "arrow keys steer too; Escape pauses and resumes.",
        std::string("Scripted runs (--input, --console, --screenshot, --frames, --report-frames) start from no save\n"
                    "in a scratch folder unless --data-dir is given. Without a display use xvfb-run -a.\n"
                    "--console plays its commands in the window at 1/60 s a frame, answering each on standard output,\n"
                    "then the window goes on until it is closed (`exit` ends the program; with --screenshot the\n"
                    "picture is taken when the script ends). Mouse and keys wait until the script is over; the\n"
                    "run is silent. --safe-area insets are in the window's screen coordinates.\n"
                    "exit status: 0, 1 when the window or the scene cannot start or the screenshot cannot be\n"
                    "written to the end, 2 for bad options, 3 when a console command failed, 128 + the signal's\n"
                    "number after Ctrl+C or SIGTERM (which save first, as closing the window does).\n\n") +
            Console::Help());
    DeclareGameOptions(o);
    o.Size("--size", 16, 16384, "the window's size in screen coordinates",
           std::to_string(defaults.width) + "x" + std::to_string(defaults.height))
        .Text("--font", "TTF", "the interface's font", defaults.font)
        .Text("--screenshot", "FILE.png",
              "render --frames frames at 60 frames a second (or play the --console script), write a PNG, exit")
        .Whole("--frames", "N", 1, kMaxFrames,
               "frames to run, then exit (default: until the window closes; 60 "
               "with --screenshot)")
        .Whole("--report-frames", "N", 1, kMaxFrames,
               "run N frames, print the mean and worst update and render times, exit")
        .Text("--console", "FILE", "plays the console commands in FILE in the window (below)")
        .Choice("--draw", "WHAT", {"every", "pictures"},
                "with --console: draw every stepped frame, or only the screenshots (faster)", "every")
        .Text("--safe-area", "T,R,B,L",
              "pixels at the top, right, bottom and left edges kept clear of buttons and text, as around a "
              "phone's notch")
        .Real("--pixels-per-point", "P", 0.5, 8,
              "window pixels per point, as a phone's device pixel ratio: the interface keeps its least sizes "
              "in points (default: the framebuffer's pixels per window coordinate)");
    return o;
}

// "T,R,B,L": four whole numbers of pixels.
bool ReadInsets(const std::string& text, eng::ScreenInsets& out) {
    int values[4];
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        // The first three parts end at a comma and the last takes all that is left. "1,2,3" fails
        // for want of a third comma; "1,2,3,4,5" leaves "4,5" as the last part, which the digit
        // test refuses.
        size_t end = i < 3 ? text.find(',', at) : text.size();
        if (end == std::string::npos) return false;
        std::string part = text.substr(at, end - at);
        // Digits alone rule out signs, spaces and fractions, and five of them at most (99999) keep
        // atoi within an int.
        if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return false;
        values[i] = std::atoi(part.c_str());
        at = end + 1;
    }
    out = {static_cast<float>(values[0]), static_cast<float>(values[1]), static_cast<float>(values[2]),
           static_cast<float>(values[3])};
    return true;
}
}  // namespace

std::string DesktopHelp() { return DesktopTable().Help(); }

// On false `error` says why, and `d` may already be partly filled, so it should not be used.
bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& d, std::string& error) {
    Options o = DesktopTable();
    if (!o.Parse(args, error)) return false;
    d.help = o.helpAsked();
    ReadGameOptions(o, d.game);
    d.logLevel = LogLevelOf(o);
    d.keepData = o.Given("--keep-data");
    // Copied only when given, so that the struct's own default stands otherwise.
    if (o.Given("--assets")) d.assets = o.TextOf("--assets");
    d.input = o.TextOf("--input");
    d.font = o.TextOf("--font");
    d.screenshot = o.TextOf("--screenshot");
    std::tie(d.width, d.height) = o.SizeOf("--size");
    // Left alone when not given: the checks below take a negative count to mean that no limit was
    // asked for.
    if (o.Given("--frames")) d.frames = static_cast<int>(o.WholeOf("--frames"));
    if (o.Given("--report-frames")) d.reportFrames = static_cast<int>(o.WholeOf("--report-frames"));
    // Each of the two ends the run at its own frame count.
    if (!d.screenshot.empty() && d.reportFrames > 0) {
        error = "--screenshot and --report-frames do not go together";
        return false;
    }
    d.console = o.TextOf("--console");
    if (!d.console.empty()) {
        if (!d.input.empty()) {
            error = "--input and --console do not go together: put the touches in the console script";
            return false;
        }
        if (d.frames >= 0 || d.reportFrames > 0) {
            error = "--frames and --report-frames do not go with --console: the script's steps make the time";
            return false;
        }
    }
    // Has to ask whether the option was given, since its text is "every" even when it was not.
    if (o.Given("--draw") && d.console.empty()) {
        error = "--draw goes with --console: it says which of the script's frames are drawn";
        return false;
    }
    d.drawSteps = o.TextOf("--draw") == "every";
    if (o.Given("--safe-area")) {
        const std::string& text = o.TextOf("--safe-area");
        if (!ReadInsets(text, d.safeArea)) {
            error = "--safe-area: expected T,R,B,L (four whole numbers of pixels, at most 99999), got '" + text + "'";
            return false;
        }
        const eng::ScreenInsets& a = d.safeArea;
        // Both sides are in window coordinates here; DesktopApp scales the insets to framebuffer
        // pixels later. At least one row and column must remain: in a window 960 high, top 500
        // with bottom 460 is refused, with bottom 459 accepted.
        if (a.top + a.bottom >= static_cast<float>(d.height) || a.left + a.right >= static_cast<float>(d.width)) {
            error = "--safe-area: " + text + " leaves nothing of the " + std::to_string(d.width) + "x" +
                    std::to_string(d.height) + " window";
            return false;
        }
        d.safeAreaGiven = true;
    }
    // When not given, DesktopApp falls back to the framebuffer's pixels per window coordinate.
    if (o.Given("--pixels-per-point")) d.pixelsPerPoint = static_cast<float>(o.RealOf("--pixels-per-point"));
    // Without a count the picture would be taken on the very first frame, as any frame number is
    // past a negative limit. A console script takes its picture when it ends and needs none.
    if (!d.screenshot.empty() && d.frames < 0 && d.console.empty()) d.frames = 60;
    if (d.keepData && !d.game.dataDir.empty()) {
        error = "--keep-data keeps a scratch folder; a folder given with --data-dir is always kept";
        return false;
    }
    // Comes after the fields that make a run scripted have been read.
    if (d.keepData && !d.scripted()) {
        error =
            "--keep-data: only scripted runs (--input, --console, --screenshot, --frames, --report-frames) use a "
            "scratch folder";
        return false;
    }
    return true;
}

// An empty result means go on and open the window with `options`; a number is the status to exit
// with, 0 once the help has been printed.
std::optional<int> ReadDesktopOptions(const std::vector<std::string>& args, DesktopOptions& options, std::ostream& out,
                                      std::ostream& err) {
    std::string error;
    if (!ParseDesktopOptions(args, options, error)) return Options::Fail(err, error);
    if (options.help) {
        out << DesktopHelp();
        return 0;
    }
    return std::nullopt;
}

}  // namespace stackstead
