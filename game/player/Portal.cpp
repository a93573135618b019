#include "game/player/Portal.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerMovement.h"

namespace game {

void Portal::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    auto* player = other.gameObject().GetComponentInParent<PlayerMovement>();
    if (player && otherPortal) otherPortal->Teleport(*player);
}

void Portal::Teleport(PlayerMovement& player) {
    if (eng::GameObject* point = teleportPoint.get()) player.Teleport(point->transform.position());
}

}  // namespace game
