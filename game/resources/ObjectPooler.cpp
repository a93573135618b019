#include "game/resources/ObjectPooler.h"

#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "game/core/MissWarnings.h"
#include "game/core/PoolIndex.h"

namespace game {

void ObjectPooler::Start() {
    // The duplicate a reloaded scene brings must not make copies of its own.
    if (!IsRegistered() || built_) return;
    built_ = true;
    for (const Pool& pool : pools) {
        auto& queue = poolDictionary[pool.index];
        queue.clear();
        for (int32_t i = 0; i < pool.size; ++i) {
            eng::GameObject* copy = eng::Instantiate(world(), pool.objectTemplate, &transform());
            if (!copy) break;  // Instantiate has logged the template at fault
            // Marked itself as well: a copy out under a scene object is then kept
            // when that object's scene is replaced.
            world().MarkSurvivor(*copy);
            copy->SetActive(false);
            queue.emplace_back(copy);
        }
    }
}

eng::GameObject* ObjectPooler::SpawnFromPool(int32_t index, eng::Vec3 position, eng::Quat rotation,
                                             const eng::Component& caller) {
    auto it = poolDictionary.find(index);
    if (it == poolDictionary.end()) {
        const std::string pool = "pool " + std::to_string(index);
        if (FirstMiss(caller, pool))
            eng::Log::Warning("Pool with index " + std::to_string(index) + " doesn't exist. (asked by " +
                              CallerName(caller) + "; warned once)");
        return nullptr;
    }
    auto& queue = it->second;
    if (queue.empty()) return nullptr;
    eng::Ref<eng::GameObject> next = std::move(queue.front());
    queue.pop_front();
    eng::GameObject* go = next.get();
    // A destroyed copy is dropped for good: the pool cycles through the rest.
    if (!go || go->isDestroyed()) return nullptr;
    go->SetActive(true);
    go->transform.SetPosition(position);
    go->transform.SetRotation(rotation);
    queue.push_back(std::move(next));
    return go;
}

bool ObjectPooler::IsCopy(const eng::GameObject& go) const {
    for (const auto& [index, queue] : poolDictionary)
        for (const auto& ref : queue)
            if (ref.get() == &go) return true;
    return false;
}

void ObjectPooler::Return(eng::GameObject& copy) {
    copy.SetActive(false);
    if (IsCopy(copy) && copy.transform.parent() != &transform()) copy.transform.SetParent(&transform(), true);
}

int ObjectPooler::LiveCount(int32_t index) const {
    auto it = poolDictionary.find(index);
    if (it == poolDictionary.end()) return 0;
    int n = 0;
    for (const auto& ref : it->second)
        if (ref && !ref->isDestroyed()) ++n;
    return n;
}

void ObjectPooler::Pool::Describe(eng::ClassBuilder<Pool>& c) { ENG_FIELDS(c, index, objectTemplate, size); }

void ObjectPooler::Describe(eng::ClassBuilder<ObjectPooler>& c) {
    ENG_FIELDS(c, pools);
    // Users ask for a pool by its number: each listed pool must be one of those
    // numbers, once, with a template; the arrows' copies must be able to fly.
    c.Check([](const ObjectPooler& pooler, eng::LoadCheck& check) {
        std::set<int32_t> seen;
        for (size_t i = 0; i < pooler.pools.size(); ++i) {
            const Pool& pool = pooler.pools[i];
            const std::string at = "[" + std::to_string(i) + "]";
            if (pool.index < pool_index::kArrow || pool.index > pool_index::kGemIcon)
                return check.Fail("pools", at + ".index: " + std::to_string(pool.index) +
                                               " is no pool the game asks for (0 arrow, 1 collected-marker, 2 coin "
                                               "icon, 3 gem icon)");
            if (!seen.insert(pool.index).second)
                return check.Fail("pools", at + ".index: pool " + std::to_string(pool.index) + " is listed twice");
            if (!pool.objectTemplate)
                return check.Fail("pools", at + ".objectTemplate: pool " + std::to_string(pool.index) + " has none");
            const eng::GameObject* root = pool.objectTemplate->root();
            // By its registered name: Ammo belongs to the defence, a floor above.
            if (pool.index == pool_index::kArrow && root && !check.registry().GetComponent(*root, "Ammo"))
                return check.Fail("pools", at + ".objectTemplate: the arrow pool's template \"" +
                                               pool.objectTemplate.name() + "\" has no Ammo on its root");
        }
    });
}

}  // namespace game
