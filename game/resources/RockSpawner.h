#pragma once
// Scatters rocks over the area of its box collider: maxRockCount placement
// attempts at creation, each at a uniform point of the box's ground plan; an
// attempt whose spot (a sphere of radius 2) touches a collider on the `mask`
// layers is dropped without a retry, so a crowded area gets fewer rocks. Test
// starts a later run that tries again, once per spawnRate seconds, as many times
// as rocks are still missing.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"

namespace game {

class RockSpawner : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<RockSpawner>& c);
    static constexpr float kFreeRadius = 2;

    static inline eng::Ref<RockSpawner> instance;
    float spawnRate = 0;
    int32_t maxRockCount = 0;
    eng::TemplateRef rockTemplate;
    eng::LayerMask mask = 0;
    bool sas = false;  // a later run is going on
    std::vector<eng::Ref<eng::GameObject>> s;
    int32_t m_spawnedRockCount = 0;  // never decreases
    int32_t m_t = 0;                 // attempts of the current later run

    void Test();

    void Awake() override;

private:
    // One attempt at height y; true when a rock was placed.
    bool TrySpawn(float y);
    eng::Routine SpawnRun();
    eng::Ref<eng::BoxCollider> boxCollider;
};

}  // namespace game
