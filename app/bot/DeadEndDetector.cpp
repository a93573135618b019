/*
 * Turns each look at the world into a list of numbers and compares it with the list from the look
 * before. A higher entry restarts the clock; once the clock has run for the given patience, the
 * verdict stays true for good.
 */
#include "app/bot/DeadEndDetector.h"

#include <cstdio>

namespace stackstead::bot {

std::vector<int64_t> DeadEndDetector::Signature(const WorldView& view) {
    std::vector<int64_t> s(view.counts.begin(), view.counts.end());
    s.push_back(view.waveCount);
    s.push_back(view.axe.level);
    s.push_back(view.pickaxe.level);
    s.push_back(view.stack.level);
    for (const Plot& p : view.plots)
        s.push_back(p.level);
    return s;
}

bool DeadEndDetector::Observe(const WorldView& view, double now) {
    if (!view.playerFound) return stuck_;
    std::vector<int64_t> s = Signature(view);
    // The first look, or one with a different number of plots, has no matching entries to compare,
    // so it counts as a rise.
    bool rose = last_.size() != s.size();
    for (size_t i = 0; !rose && i < s.size(); ++i)
        rose = s[i] > last_[i];
    if (rose) lastRise_ = now;
    // Stored after a fall too, so the next rise is measured from the lower value: wood going 10,
    // 4, 5 restarts the clock at 5.
    last_ = std::move(s);
    if (now - lastRise_ >= patience_) stuck_ = true;
    return stuck_;
}

std::string DeadEndDetector::Describe(const WorldView& view, const std::string& doing) {
    std::string out;
    for (size_t i = 0; i < view.counts.size(); ++i)
        out += std::string(i ? ", " : "") + kCountNames[i] + " " + std::to_string(view.counts[i]);
    char where[64];
    std::snprintf(where, sizeof where, "(%.1f, %.1f)", view.player.x, view.player.y);
    out += "; stack " + std::to_string(view.stackUsed) + "/" + std::to_string(view.stackCapacity);
    out += "; wave " + std::to_string(view.waveCount) + ", cooldown " + std::to_string(view.cooldown);
    out += "; at " + std::string(where) + "; trying: " + doing;
    return out;
}

}  // namespace stackstead::bot
