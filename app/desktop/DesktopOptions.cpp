#include "app/desktop/DesktopOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace stackstead {

namespace {
bool ParseInt(const std::string& text, long long low, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > 1000000000LL) return false;
    out = v;
    return true;
}
}  // namespace

const char* DesktopUsage() {
    return "usage: stackstead [--scene NAME] [--size WxH] [--seed N] [--assets DIR] [--data-dir DIR] [--font TTF]\n"
           "                  [--input SCRIPT] [--screenshot FILE.png --frames N] [--report-frames N]\n"
           "  --screenshot FILE  render --frames frames (default 60) at 60 frames a second, write a PNG, exit\n"
           "  --report-frames N  run N frames, print the mean and worst update and render times, exit\n"
           "  --input SCRIPT     touches at times: lines of 'SECONDS down X Y', 'SECONDS move X Y', 'SECONDS up'\n";
}

bool ParseDesktopOptions(const std::vector<std::string>& args, DesktopOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            if (!value(o.game.scene)) return false;
        } else if (a == "--assets") {
            if (!value(o.assets)) return false;
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            o.game.dataDir = v;
        } else if (a == "--font") {
            if (!value(o.font)) return false;
        } else if (a == "--input") {
            if (!value(o.input)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            errno = 0;
            unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || v[0] == '-' || *end != '\0' || errno != 0) {
                error = "--seed wants a whole number, not '" + v + "'";
                return false;
            }
            o.game.seed = seed;
        } else if (a == "--frames" || a == "--report-frames") {
            if (!value(v)) return false;
            if (!ParseInt(v, a == "--frames" ? 0 : 1, n)) {
                error = a + " wants a whole number" + (a == "--frames" ? "" : " above 0") + ", not '" + v + "'";
                return false;
            }
            (a == "--frames" ? o.frames : o.reportFrames) = static_cast<int>(n);
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char tail = 0;
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 16 || h < 16 || w > 16384 || h > 16384) {
                error = "--size wants WIDTHxHEIGHT between 16 and 16384, e.g. 540x960, not '" + v + "'";
                return false;
            }
            o.width = w;
            o.height = h;
        } else {
            error = "unknown option: " + a;
            return false;
        }
    }
    if (!o.screenshot.empty() && o.reportFrames > 0) {
        error = "--screenshot and --report-frames do not go together";
        return false;
    }
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 60;
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot needs at least one frame";
        return false;
    }
    return true;
}

}  // namespace stackstead
