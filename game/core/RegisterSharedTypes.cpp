/*
 * Makes the shared enum, plain records and component classes known to the registry under the names
 * used in scenes.
 */
#include "game/core/RegisterSharedTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/BuilderData.h"
#include "game/core/EnemyData.h"
#include "game/core/ExportData.h"
#include "game/core/ResourceType.h"
#include "game/core/StackData.h"
#include "game/core/Tool.h"
#include "game/core/UIGrid.h"
#include "game/core/UIZone.h"
#include "game/core/WaveData.h"

namespace game {

void RegisterSharedTypes(eng::ComponentRegistry& reg) {
    // The numbers repeat those of the C++ enum and must stay equal to them, or a scene's resource
    // name would turn into another resource.
    reg.Enum<ResourceType>("ResourceType", {{"Wood", 0}, {"Stone", 1}, {"Iron", 2}, {"Coin", 3}, {"Gem", 4}});

    reg.Record<StackData>("StackData");
    reg.Record<ExportData>("ExportData");
    reg.Record<BuilderData>("BuilderData");
    reg.Record<EnemyData>("EnemyData");
    reg.Record<WaveData>("WaveData");

    reg.Class<UIZone>("UIZone");
    reg.Class<UIGrid>("UIGrid");
    reg.Class<Tool>("Tool");
}

}  // namespace game
