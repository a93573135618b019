// Bytes as a touch script: parsed, then played against a world's input to the
// end. A script that parses keeps to its rules (finite times that never go
// backwards, points on the screen) and plays out in one frame per step.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "app/common/TouchScript.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stackstead::TouchScript script;
    std::string error;
    const eng::Vec2 screen{1080, 1920};
    if (!script.Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt", screen, error)) {
        if (error.rfind("fuzz.txt:", 0) != 0) fuzz_support::Violated("a parse error does not name the file");
        return 0;
    }
    double last = 0;
    for (const stackstead::TouchStep& step : script.steps()) {
        if (!std::isfinite(step.time) || step.time < last) fuzz_support::Violated("a step time is out of order");
        last = step.time;
        if (step.kind != stackstead::TouchStep::Kind::Up &&
            !(step.point.x >= 0 && step.point.x <= screen.x && step.point.y >= 0 && step.point.y <= screen.y))
            fuzz_support::Violated("a point is off the screen");
    }
    eng::World world(1);
    auto& input = eng::InputSystem::Of(world);
    eng::TouchSimulator fingers;
    const size_t steps = script.steps().size();
    size_t left = steps;
    for (size_t frame = 0; frame < steps && left > 0; ++frame) {
        left = script.Apply(std::numeric_limits<double>::max(), fingers);
        fingers.Send(input);
        world.Step(1.0f / 60);
    }
    if (left != 0) fuzz_support::Violated("steps of a parsed script are never due");
    return 0;
}
