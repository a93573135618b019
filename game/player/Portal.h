#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace game {

class PlayerMovement;

// One of a pair of trigger volumes that send the player to each other.
class Portal : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Portal>& c);
    eng::Ref<Portal> otherPortal;
    eng::Ref<eng::GameObject> teleportPoint;  // where a player sent here arrives

    void Teleport(PlayerMovement& player);
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
