#pragma once
// The wave as the camera follows it: the spawner (defence) lists the wave's
// enemies, and the camera (player, a floor below) flies behind the first of them.

namespace eng {
class GameObject;
}

namespace game {

class IWaveTrack {
public:
    virtual ~IWaveTrack() = default;
    // The first enemy still listed: its root, which stays at the spawn point; or
    // nullptr.
    virtual eng::GameObject* LeadingEnemy() const = 0;
    // The body that walks the path under an enemy's root, or nullptr.
    virtual eng::GameObject* WalkingBody(eng::GameObject& root) const = 0;
};

}  // namespace game
