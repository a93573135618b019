/*
 * Places rocks at random free spots, in one burst at Awake and later through a timed run started
 * by Test. Both go through TrySpawn, and m_spawnedRockCount, which counts successes only, tells
 * Test how many are still missing.
 */
#include "game/resources/RockSpawner.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"

namespace game {

void RockSpawner::Awake() {
    if (!instance) instance = this;
    boxCollider = gameObject().GetComponent<eng::BoxCollider>();
    s.clear();
    for (int32_t i = 0; i < maxRockCount; ++i)
        TrySpawn(1);
}

bool RockSpawner::TrySpawn(float y) {
    eng::BoxCollider* box = boxCollider.get();
    if (!box || !rockTemplate) return false;
    const eng::Aabb bounds = box->bounds();
    eng::Random& random = world().random;
    // Only x and z come from the box; the height is the caller's, 1 at Awake and 0 in a later run.
    const float x = random.Range(bounds.min.x, bounds.max.x);
    const float z = random.Range(bounds.min.z, bounds.max.z);
    const eng::Vec3 spot{x, y, z};
    if (eng::Physics::Of(world()).CheckSphere(spot, kFreeRadius, mask)) return false;
    eng::GameObject* rock = eng::Instantiate(world(), rockTemplate, spot, eng::Quat::Identity());
    if (!rock) return false;
    s.emplace_back(rock);
    m_spawnedRockCount += 1;
    return true;
}

void RockSpawner::Test() {
    if (m_spawnedRockCount >= maxRockCount) return;
    // With a maximum of 10 and 7 placed, m_t is 3. SpawnRun reads m_t on each pass, so a call
    // during a run changes that run's bound.
    m_t = maxRockCount - m_spawnedRockCount;
    if (sas) return;
    StartRoutine(SpawnRun());
    sas = true;
}

eng::Routine RockSpawner::SpawnRun() {
    for (int32_t i = 0; i < m_t; ++i) {
        co_await eng::WaitSeconds{spawnRate};
        TrySpawn(0);
    }
    sas = false;
    co_await eng::NextFrame{};
}

void RockSpawner::Describe(eng::ClassBuilder<RockSpawner>& c) {
    ENG_FIELDS(c, spawnRate, maxRockCount, rockTemplate, mask, sas, s, m_spawnedRockCount, m_t);
    ENG_METHODS(c, Test);
}

}  // namespace game
