#pragma once
// Haptic impulses. The game asks for one by name; the front end (which owns the
// device) plays it through a sink. While the switch is off nothing is played or
// recorded. The switch is driven by the game manager's haptic toggle.

#include <cstddef>
#include <vector>

namespace game {

enum class HapticType { SoftImpact, LightImpact, Success, Warning };

const char* HapticTypeName(HapticType type);

class IHapticSink {
public:
    virtual ~IHapticSink() = default;
    virtual void Play(HapticType type) = 0;
};

class Haptics {
public:
    // Off until the game manager says otherwise, like its switch.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }

    // Not owned; nullptr for none. The front end clears it before the sink dies.
    void SetSink(IHapticSink* sink) { sink_ = sink; }

    void Play(HapticType type);
    void SoftImpact() { Play(HapticType::SoftImpact); }
    void LightImpact() { Play(HapticType::LightImpact); }
    void Success() { Play(HapticType::Success); }
    void Warning() { Play(HapticType::Warning); }

    // The impulses played since the last call, oldest first.
    std::vector<HapticType> TakeImpulses();

private:
    static constexpr size_t kMemoryLimit = 1024;
    bool enabled_ = false;
    IHapticSink* sink_ = nullptr;
    std::vector<HapticType> played_;
};

}  // namespace game
