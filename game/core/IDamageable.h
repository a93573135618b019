#pragma once

namespace game {

// Something that loses health when hit: resource nodes and enemies.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void Damage(int amount) = 0;
};

}  // namespace game
