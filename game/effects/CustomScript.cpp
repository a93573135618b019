/*
 * Start activates the object that the described field bt refers to; an empty bt does nothing.
 */
#include "game/effects/CustomScript.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void CustomScript::Start() {
    if (eng::GameObject* go = bt.get()) go->SetActive(true);
}

void CustomScript::Describe(eng::ClassBuilder<CustomScript>& c) { ENG_FIELDS(c, bt); }

}  // namespace game
