/*
 * Moves the player between two linked portals: a trigger entry by the tagged player is handed to
 * the linked portal, which places the player at its own arrival point.
 */
#include "game/player/Portal.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/SceneNames.h"
#include "game/player/PlayerMovement.h"

namespace game {

void Portal::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    auto* player = other.gameObject().GetComponentInParent<PlayerMovement>();
    if (player && otherPortal) otherPortal->Teleport(*player);
}

void Portal::Teleport(PlayerMovement& player) {
    // The point belongs to the portal being arrived at, not the one entered; without one the
    // player stays put.
    if (eng::GameObject* point = teleportPoint.get()) player.Teleport(point->transform.position());
}

void Portal::Describe(eng::ClassBuilder<Portal>& c) { ENG_FIELDS(c, otherPortal, teleportPoint); }

}  // namespace game
