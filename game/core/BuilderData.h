#pragma once
// One required resource of one construction level, authored in the scene. Also
// the record a builder zone hands to its panel, a row per entry.
//
// Invariant while the game runs: 0 <= importedCount <= requiredCount. Delivered
// counts live in memory only; a new run starts from the authored values.

#include <cstdint>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/CustomData.h"
#include "game/core/ResourceType.h"

namespace game {

class BuilderData : public CustomData {
public:
    static constexpr CustomDataKind kKind = CustomDataKind::Builder;

    BuilderData() : CustomData(kKind) {}
    BuilderData(ResourceType type, int32_t required) : CustomData(kKind), requiredCount(required), Type(type) {}

    int32_t requiredCount = 20;
    int32_t importedCount = 0;
    ResourceType Type = ResourceType::Wood;

    // What is still missing, not the authored requirement.
    int32_t GetRequiredCount() const { return requiredCount - importedCount; }
    int32_t GetImportedCount() const { return importedCount; }
    ResourceType GetResourceType() const { return Type; }
    bool CompareType(ResourceType type) const { return type == Type; }
    bool CanImport() const { return importedCount < requiredCount; }
    // Counts one unit of `type`; false, and nothing counted, for another type or a
    // full entry.
    bool Add(ResourceType type);

    static void Describe(eng::ClassBuilder<BuilderData>& c);
};

}  // namespace game
