#pragma once
// Places a treasure chest at one of the spawn points now and then: the first
// `firstDelay` seconds of game time after activation, then every `interval`
// seconds. The point is drawn uniformly among those holding no chest, so two chests
// never stand on one point; when every point holds one, that turn places none. The
// chest faces the way the player faces.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"

namespace game {

class ChestSpawner : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<ChestSpawner>& c);

    eng::TemplateRef chestTemplate;  // its root carries a Chest and an animator
    std::vector<eng::Ref<eng::GameObject>> spawnpoints;
    float firstDelay = 120;
    float interval = 30;

    void Start() override;
    // The chest placed, or nullptr when there is no free point (or no template).
    eng::GameObject* SpawnChest();
    // The chest standing on spawn point `i`, or nullptr.
    eng::GameObject* ChestAt(size_t i) const;

private:
    std::vector<eng::Ref<eng::GameObject>> chests_;  // one per spawn point
};

}  // namespace game
