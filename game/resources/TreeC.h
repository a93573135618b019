#pragma once
// A tree: every hit takes one point of health, shakes the tree and hands the hit's
// amount to the inventory; every second hit shrinks the next of its parts away.
// When the hit that took the last part has shrunk it, the tree drops below the
// ground with its health already full again (2 × parts), and its root brings it
// back 10 s later.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Describe.h"
#include "game/core/IDamageable.h"
#include "game/core/IResource.h"
#include "game/core/ResourceType.h"
#include "game/resources/Root.h"

namespace game {

class TreeC : public eng::Component, public IDamageable, public IResource {
public:
    static void Describe(eng::ClassBuilder<TreeC>& c);
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kShakeStrength = 0.3f;
    static constexpr float kPartShrinkSeconds = 0.3f;
    static inline const eng::Vec3 kFallenPosition{0, -30, 0};

    int32_t health = 0;
    eng::Ref<Root> root;
    ResourceType type = ResourceType::Wood;
    eng::Ref<eng::ParticleSystem> particle;
    eng::Ref<eng::GameObject> mainTransform;
    std::vector<eng::Ref<eng::GameObject>> parts;  // in the order they vanish

    void Damage(int amount) override;
    ResourceType GetResourceType() const override { return type; }
    int32_t index() const { return index_; }

private:
    void TryToKill();
    int32_t index_ = 0;  // the next part to vanish
};

}  // namespace game
