/*
 * Sets the camera's trackingWave flag when a collider tagged as an enemy enters; later entries
 * write the same true again, and nothing here clears it.
 */
#include "game/defence/EnemyTrigger.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/player/CameraFollow.h"

namespace game {

void EnemyTrigger::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().CompareTag(tags::kEnemy)) return;
    // Looked up at an enemy's entry when still unset, then kept for the next.
    if (!cameraFollow)
        if (eng::GameObject* cam = FindTagged(*this, tags::kMainCamera))
            cameraFollow = cam->GetComponent<CameraFollow>();
    if (CameraFollow* cf = cameraFollow.get()) cf->trackingWave = true;
}

void EnemyTrigger::Describe(eng::ClassBuilder<EnemyTrigger>& c) { ENG_FIELDS(c, cameraFollow); }

}  // namespace game
