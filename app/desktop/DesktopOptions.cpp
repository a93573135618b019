#include "app/desktop/DesktopOptions.h"

#include <ostream>
#include <tuple>

#include "app/common/Options.h"

namespace stackstead {

namespace {
Options DesktopTable() {
    const DesktopOptions defaults;
    Options o(
        "usage: stackstead [OPTION]...\n"
        "The game in a window. Click or touch to start the level and drag to steer; WASD or the\n"
        "arrow keys steer too; Escape pauses and resumes.",
        "Scripted runs (--input, --screenshot, --frames, --report-frames) start from no save in a\n"
        "scratch folder unless --data-dir is given. Without a display use xvfb-run -a.\n"
        "exit status: 0, 1 when the window or the scene cannot start, 2 for bad options.\n");
    DeclareGameOptions(o);
    o.Size("--size", 16, 16384, "the window's size in screen coordinates",
           std::to_string(defaults.width) + "x" + std::to_string(defaults.height))
        .Text("--font", "TTF", "the interface's font", defaults.font)
        .Text("--screenshot", "FILE.png", "render --frames frames at 60 frames a second, write a PNG, exit")
        .Whole("--frames", "N", 1, kMaxFrames,
               "frames to run, then exit (default: until the window closes; 60 "
               "with --screenshot)")
        .Whole("--report-frames", "N", 1, kMaxFrames,
               "run N frames, print the mean and worst update and render times, exit");
    return o;
}
}  // namespace

std::string DesktopHelp() { return DesktopTable().Help(); }

bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& d, std::string& error) {
    Options o = DesktopTable();
    if (!o.Parse(args, error)) return false;
    d.help = o.helpAsked();
    ReadGameOptions(o, d.game);
    d.logLevel = LogLevelOf(o);
    d.keepData = o.Given("--keep-data");
    if (o.Given("--assets")) d.assets = o.TextOf("--assets");
    d.input = o.TextOf("--input");
    d.font = o.TextOf("--font");
    d.screenshot = o.TextOf("--screenshot");
    std::tie(d.width, d.height) = o.SizeOf("--size");
    if (o.Given("--frames")) d.frames = static_cast<int>(o.WholeOf("--frames"));
    if (o.Given("--report-frames")) d.reportFrames = static_cast<int>(o.WholeOf("--report-frames"));
    if (!d.screenshot.empty() && d.reportFrames > 0) {
        error = "--screenshot and --report-frames do not go together";
        return false;
    }
    if (!d.screenshot.empty() && d.frames < 0) d.frames = 60;
    if (d.keepData && !d.game.dataDir.empty()) {
        error = "--keep-data keeps a scratch folder; a folder given with --data-dir is always kept";
        return false;
    }
    if (d.keepData && !d.scripted()) {
        error =
            "--keep-data: only scripted runs (--input, --screenshot, --frames, --report-frames) use a scratch "
            "folder";
        return false;
    }
    return true;
}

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
