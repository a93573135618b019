#include "app/common/TouchScript.h"

#include <fstream>
#include <sstream>

namespace stackstead {

bool TouchScript::Parse(const std::string& text, const std::string& fileName, std::string& error) {
    steps_.clear();
    next_ = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    double last = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        auto fail = [&](const std::string& why) {
            error = fileName + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        TouchStep step;
        try {
            size_t used = 0;
            step.time = std::stod(first, &used);
            if (used != first.size()) return fail("expected a time in seconds, got '" + first + "'");
        } catch (...) {
            return fail("expected a time in seconds, got '" + first + "'");
        }
        if (step.time < last) return fail("times must not go backwards");
        last = step.time;
        std::string verb;
        words >> verb;
        if (verb == "down" || verb == "move") {
            step.kind = verb == "down" ? TouchStep::Kind::Down : TouchStep::Kind::Move;
            if (!(words >> step.point.x >> step.point.y)) return fail("'" + verb + "' needs a screen point: x y");
        } else if (verb == "up") {
            step.kind = TouchStep::Kind::Up;
        } else {
            return fail("expected down, move or up, got '" + verb + "'");
        }
        std::string extra;
        if (words >> extra) return fail("unexpected '" + extra + "'");
        steps_.push_back(step);
    }
    return true;
}

bool TouchScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, error);
}

size_t TouchScript::Apply(double now, eng::TouchSimulator& fingers) {
    // One gesture per frame at most, so that a down and a move in the same frame
    // still reach the game as two touches.
    if (next_ < steps_.size() && steps_[next_].time <= now + 1e-9) {
        const TouchStep& s = steps_[next_++];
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
    return steps_.size() - next_;
}

}  // namespace stackstead
