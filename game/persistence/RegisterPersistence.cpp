/*
 * Ties the Save class to the name "Save" in the engine's component registry.
 */
#include "game/persistence/RegisterPersistence.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/persistence/Save.h"

namespace game {

void RegisterPersistenceComponents(eng::ComponentRegistry& reg) { reg.Class<Save>("Save"); }

}  // namespace game
