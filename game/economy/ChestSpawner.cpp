/*
 * Keeps a list of placed chests parallel to the spawn points and, on a repeating timer, fills one
 * random free point. A point becomes free again by itself once its chest is destroyed, so chests
 * need not report back.
 */
#include "game/economy/ChestSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"

namespace game {

void ChestSpawner::Start() {
    InvokeRepeating([this] { SpawnChest(); }, firstDelay, interval);
}

eng::GameObject* ChestSpawner::ChestAt(size_t i) const {
    if (i >= chests_.size()) return nullptr;
    eng::GameObject* chest = chests_[i].get();
    return chest && !chest->isDestroyed() ? chest : nullptr;
}

eng::GameObject* ChestSpawner::SpawnChest() {
    if (!chestTemplate) return nullptr;
    // Follows any change in the number of spawn points while keeping the existing entries, so an
    // index means the same point in both lists.
    chests_.resize(spawnpoints.size());
    std::vector<size_t> free;
    for (size_t i = 0; i < spawnpoints.size(); ++i)
        if (spawnpoints[i] && !ChestAt(i)) free.push_back(i);
    if (free.empty()) return nullptr;
    eng::World& w = world();
    // Range includes both ends, hence the minus one. With four points and a chest on point 1, free
    // holds 0, 2 and 3; a draw of 2 selects point 3.
    const size_t i = free[static_cast<size_t>(w.random.Range(0, static_cast<int>(free.size()) - 1))];
    const eng::GameObject* player = FindTagged(*this, tags::kPlayer);
    const eng::Quat facing = player ? player->transform.rotation() : eng::Quat::Identity();
    eng::GameObject* chest = eng::Instantiate(w, chestTemplate, spawnpoints[i]->transform.position(), facing);
    if (!chest) {
        eng::Log::Error(name() + ": the chest template could not be copied");
        return nullptr;
    }
    // Recorded only after a successful copy, so a failed one leaves the point free for the next
    // turn.
    chests_[i] = chest;
    return chest;
}

void ChestSpawner::Describe(eng::ClassBuilder<ChestSpawner>& c) {
    ENG_FIELDS(c, chestTemplate, spawnpoints, firstDelay, interval);
    ENG_METHODS(c, SpawnChest);
}

}  // namespace game
