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

namespace {
// Class and Record hand back a builder by value; Describe takes it by reference.
template <class B>
B& Named(B&& builder) {
    return builder;
}
}  // namespace

void RegisterSharedTypes(eng::ComponentRegistry& reg) {
    reg.Enum<ResourceType>("ResourceType", {{"Wood", 0}, {"Stone", 1}, {"Iron", 2}, {"Coin", 3}, {"Gem", 4}});

    StackData::Describe(Named(reg.Record<StackData>("StackData")));
    ExportData::Describe(Named(reg.Record<ExportData>("ExportData")));
    BuilderData::Describe(Named(reg.Record<BuilderData>("BuilderData")));
    EnemyData::Describe(Named(reg.Record<EnemyData>("EnemyData")));
    WaveData::Describe(Named(reg.Record<WaveData>("WaveData")));

    UIZone::Describe(Named(reg.Class<UIZone>("UIZone")));
    UIGrid::Describe(Named(reg.Class<UIGrid>("UIGrid")));
    Tool::Describe(Named(reg.Class<Tool>("Tool")));
}

}  // namespace game
