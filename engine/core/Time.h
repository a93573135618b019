#pragma once
// All timing state of one world, in one struct. Front ends read targetFrameRate;
// everything else is written by World::Step only (and timeScale by the game).

#include <cstdint>

namespace eng {

struct Time {
    float deltaTime = 0;          // game seconds of this frame (the fixed delta during physics steps)
    float unscaledDeltaTime = 0;  // real seconds of this frame, after clamping
    float time = 0;               // game seconds since start, at the start of this frame
    float unscaledTime = 0;       // real seconds since start
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a longer real frame is counted as this long
    int maxPhysicsStepsPerFrame = 17;      // enough for a clamped frame at time scale 1
    float fixedTime = 0;
    bool inPhysicsStep = false;
    int frameCount = 0;
    int targetFrameRate = -1;
    // Exact accumulators; the floats above are rounded views of them.
    double timeExact = 0, unscaledTimeExact = 0, fixedTimeExact = 0, accumulator = 0;
};

}  // namespace eng
