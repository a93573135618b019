/*
 * Registers the resource components by name with the scene's component registry, so one call
 * covers the whole group. Pool goes in as a record under its plain name, although the type is
 * nested in ObjectPooler; the entries after it are component classes.
 */
#include "game/resources/RegisterResources.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/resources/ExportResource.h"
#include "game/resources/Inventory.h"
#include "game/resources/Iron.h"
#include "game/resources/ObjectPooler.h"
#include "game/resources/RockSpawner.h"
#include "game/resources/Root.h"
#include "game/resources/Stack.h"
#include "game/resources/StackFillLabel.h"
#include "game/resources/Stone.h"
#include "game/resources/TreeC.h"

namespace game {

void RegisterResourcesComponents(eng::ComponentRegistry& reg) {
    reg.Record<ObjectPooler::Pool>("Pool");
    reg.Class<ObjectPooler>("ObjectPooler");
    reg.Class<Inventory>("Inventory");
    reg.Class<Root>("Root");
    reg.Class<TreeC>("TreeC");
    reg.Class<Rock>("Rock");
    reg.Class<Stone>("Stone");
    reg.Class<Iron>("Iron");
    reg.Class<RockSpawner>("RockSpawner");
    reg.Class<ExportResource>("ExportResource");
    reg.Class<Stack>("Stack");
    reg.Class<StackFillLabel>("StackFillLabel");
}

}  // namespace game
