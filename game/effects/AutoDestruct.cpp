#include "game/effects/AutoDestruct.h"

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void AutoDestruct::Awake() {
    if (!ps) ps = gameObject().GetComponent<eng::ParticleSystem>();
}

// Without a particle system there is nothing that plays, so the object goes too.
void AutoDestruct::LateUpdate() {
    const eng::ParticleSystem* p = ps.get();
    if (!p || !p->isPlaying()) world().Destroy(&gameObject());
}

void AutoDestruct::Describe(eng::ClassBuilder<AutoDestruct>& c) { ENG_FIELDS(c, ps); }

}  // namespace game
