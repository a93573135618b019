#pragma once
// Tells when a run has stopped going anywhere: no count, no level (plots and
// tools) and no wave has risen for a stretch of simulated time. A fall (a sale,
// a delivery, a restart) is no progress, nor is it a dead end by itself; only a
// rise resets the clock.

#include <cstdint>
#include <string>
#include <vector>

#include "app/bot/WorldView.h"

namespace stackstead::bot {

class DeadEndDetector {
public:
    explicit DeadEndDetector(double patienceSeconds) : patience_(patienceSeconds) {}

    // One look at `view` at `now` simulated seconds; true once stuck.
    bool Observe(const WorldView& view, double now);
    bool stuck() const { return stuck_; }
    double lastRise() const { return lastRise_; }
    // The state it is stuck in, in words: counts, stack, position, and `doing`.
    static std::string Describe(const WorldView& view, const std::string& doing);

private:
    static std::vector<int64_t> Signature(const WorldView& view);

    double patience_;
    std::vector<int64_t> last_;
    double lastRise_ = 0;
    bool stuck_ = false;
};

}  // namespace stackstead::bot
