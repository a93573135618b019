/*
 * Passes impulses to the sink and records them until TakeImpulses.
 */
#include "game/core/Haptics.h"

namespace game {

// Warning shares the final return with values outside the enum.
const char* HapticTypeName(HapticType type) {
    switch (type) {
        case HapticType::SoftImpact:
            return "SoftImpact";
        case HapticType::LightImpact:
            return "LightImpact";
        case HapticType::Success:
            return "Success";
        case HapticType::Warning:
            break;
    }
    return "Warning";
}

// At 1024 recorded impulses the oldest 512 go first, leaving 513 after the new one is added.
void Haptics::Play(HapticType type) {
    if (!enabled_) return;
    if (sink_) sink_->Play(type);
    // Nobody takes them in a plain game run; keep the newest only.
    if (played_.size() >= kMemoryLimit) played_.erase(played_.begin(), played_.begin() + kMemoryLimit / 2);
    played_.push_back(type);
}

std::vector<HapticType> Haptics::TakeImpulses() {
    std::vector<HapticType> out;
    out.swap(played_);
    return out;
}

}  // namespace game
