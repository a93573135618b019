#pragma once
// A rock (stone or iron): every hit takes one point of health, shakes the mesh and
// hands the hit's amount to the inventory; when the shake is over, an even health
// shrinks the mesh to the absolute scale (health + 2) / 10, and a rock at 0 or
// less then drops below the ground and comes back 10 s later at its first place
// and scale, with 6 health.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Describe.h"
#include "game/core/IDamageable.h"
#include "game/core/IResource.h"
#include "game/core/ResourceType.h"

namespace game {

class Rock : public eng::Component, public IDamageable, public IResource {
public:
    static void Describe(eng::ClassBuilder<Rock>& c);
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kShakeStrength = 0.3f;
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kRegrowSeconds = 10;
    static constexpr float kRegrowScaleSeconds = 0.3f;
    static constexpr int32_t kRegrownHealth = 6;
    static inline const eng::Vec3 kFallenPosition{0, -10, 0};

    int32_t health = 0;
    eng::Ref<eng::GameObject> meshT;
    ResourceType type = ResourceType::Stone;
    eng::Ref<eng::ParticleSystem> psRock;

    void Damage(int amount) override;
    ResourceType GetResourceType() const override { return type; }
    eng::Vec3 initialPosition() const { return initialPosition_; }
    eng::Vec3 initialScale() const { return initialScale_; }

    void Awake() override;

protected:
    Rock() = default;

private:
    void Shrink();
    void TryToKill();
    eng::Routine Respawn();
    eng::Vec3 initialPosition_;
    eng::Vec3 initialScale_{1, 1, 1};
};

}  // namespace game
