#pragma once
// A scripted finger for reproducible runs: one gesture a line, at a time in
// seconds of real time since the start of the run.
//
//   # comment
//   0.5 down 540 700      finger 0 goes down at screen point (540, 700)
//   0.6 move 640 700      and is dragged
//   2.0 up                and lifted
//
// Screen points are pixels from the bottom left, on the screen the script is run
// with (edges included). There is one finger: `move` and `up` need it down, and
// `down` needs it up. Times are finite, not negative, and never go backwards;
// steps with the same time reach the game in successive frames.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/TouchSimulator.h"

namespace stackstead {

struct TouchStep {
    double time = 0;
    enum class Kind { Down, Move, Up } kind = Kind::Down;
    eng::Vec2 point;
};

class TouchScript {
public:
    // Returns false with `error` naming the file and the line ("walk.txt: line 3: ...");
    // the steps are then empty.
    bool Parse(const std::string& text, const std::string& fileName, eng::Vec2 screen, std::string& error);
    bool Load(const std::string& path, eng::Vec2 screen, std::string& error);
    const std::vector<TouchStep>& steps() const { return steps_; }

    // Applies the next step if it is due by `now` (one a frame, so that a down and a
    // move at the same time still reach the game as two touches) and returns how
    // many steps remain.
    size_t Apply(double now, eng::TouchSimulator& fingers);

private:
    std::vector<TouchStep> steps_;
    size_t next_ = 0;
};

}  // namespace stackstead
