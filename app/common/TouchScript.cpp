/*
 * Turns a text of timed finger gestures into a list of steps and plays them into a touch
 * simulator. Load reads a file and passes its text to Parse, which either fills `steps_` or leaves
 * it empty with an error naming the line. Apply is then called with the current time again and
 * again, and `next_` marks the first step not yet played. Load and Parse both reset that mark, so
 * a new script starts from its beginning.
 */
#include "app/common/TouchScript.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/common/DecimalNumber.h"

namespace stackstead {

namespace {

std::string Pixels(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// A word of the script as an error shows it: control bytes (a NUL inside a word)
// as \xNN, and a long word cut.
std::string Printable(const std::string& word) {
    // The limit counts bytes of the word, not of the result: 80 control bytes show as 320
    // characters.
    constexpr size_t kLongest = 80;
    std::string shown;
    for (size_t i = 0; i < word.size() && i < kLongest; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes;
        // unsigned, they are copied as they are.
        const auto c = static_cast<unsigned char>(word[i]);
        if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            shown += hex;
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (word.size() > kLongest) shown += "... (" + std::to_string(word.size()) + " characters)";
    return shown;
}

}  // namespace

bool TouchScript::Parse(const std::string& text, const std::string& fileName, eng::Vec2 screen, std::string& error) {
    steps_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double last = 0;
    bool down = false;
    // Returns false so that a caller can return it directly, and drops the steps read so far, so
    // that a script with an error never plays in part.
    auto fail = [&](const std::string& why) {
        error = fileName + ": line " + std::to_string(number) + ": " + why;
        steps_.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // A line such as "0.5 down 100 200 # press" loses its comment first; one with nothing left
        // is skipped but still counted, which keeps the numbers in errors right.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        TouchStep step;
        if (!ParseDecimal(first, step.time) || step.time < 0)
            return fail("expected a time in seconds (finite, not negative), got '" + Printable(first) + "'");
        // Equal times pass, and such steps keep their order in the file. Apply relies on the
        // order, as it looks only at the next step.
        if (step.time < last) return fail("times must not go backwards");
        last = step.time;
        std::string verb;
        words >> verb;
        if (verb == "down" || verb == "move") {
            step.kind = verb == "down" ? TouchStep::Kind::Down : TouchStep::Kind::Move;
            std::string x, y;
            if (!(words >> x >> y)) return fail("'" + verb + "' needs a screen point: x y");
            // Both coordinates go through one check, each written to its half of `step.point`. The
            // limit is tested on the double, before the value is narrowed to float.
            for (auto [word, at] : {std::pair{&x, &step.point.x}, std::pair{&y, &step.point.y}}) {
                double v = 0;
                if (!ParseDecimal(*word, v) || std::fabs(v) > 1e9)
                    return fail("expected a number of pixels, got '" + Printable(*word) + "'");
                *at = static_cast<float>(v);
            }
            // The edges count as on the screen: on a width of 1080, both 0 and 1080 are accepted.
            if (step.point.x < 0 || step.point.y < 0 || step.point.x > screen.x || step.point.y > screen.y)
                return fail("(" + x + ", " + y + ") is off the " + Pixels(screen.x) + "x" + Pixels(screen.y) +
                            " screen");
            if (step.kind == TouchStep::Kind::Down && down)
                return fail("'down' while the finger is down; lift it first");
            if (step.kind == TouchStep::Kind::Move && !down) return fail("'move' while no finger is down");
            down = true;
        } else if (verb == "up") {
            step.kind = TouchStep::Kind::Up;
            if (!down) return fail("'up' while no finger is down");
            down = false;
        } else {
            return fail("expected down, move or up, got '" + Printable(verb) + "'");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected '" + Printable(extra) + "'");
        steps_.push_back(step);
    }
    // A script may end with the finger still down, and one without steps is valid too.
    return true;
}

bool TouchScript::Load(const std::string& path, eng::Vec2 screen, std::string& error) {
    // Cleared before the file is looked at, so a failed Load does not leave the previous script's
    // steps to play.
    steps_.clear();
    next_ = 0;
    // A folder opens as an empty stream, which would run as a script with no touches.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + ": is a folder, not a touch script";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, screen, error);
}

size_t TouchScript::Apply(double now, eng::TouchSimulator& fingers) {
    // At most one step per call: three overdue steps take three calls, so a down and an up at the
    // same time do not fall into one. The 1e-9 allows for rounding in a summed clock: ten
    // additions of 0.1 give 0.9999999999999999, which still plays a step at 1.
    if (next_ < steps_.size() && steps_[next_].time <= now + 1e-9) {
        // `next_` moves on before the step is tried, so one that is left out is not tried again.
        const TouchStep& s = steps_[next_++];
        // The script's own gestures alternate (Parse checks it), but in a window the
        // mouse drives finger 0 too: a move or an up for a finger the mouse lifted is
        // left out, and the simulator refuses a down over one it holds.
        switch (s.kind) {
            case TouchStep::Kind::Down:
                fingers.Down(0, s.point);
                break;
            case TouchStep::Kind::Move:
                if (fingers.IsDown(0)) fingers.MoveTo(0, s.point);
                break;
            case TouchStep::Kind::Up:
                if (fingers.IsDown(0)) fingers.Up(0);
                break;
        }
    }
    // Steps still to play; 0 once the script is through.
    return steps_.size() - next_;
}

}  // namespace stackstead
