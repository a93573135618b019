/*
 * Counts delivered units towards one requirement and exposes its fields by name.
 */
#include "game/core/BuilderData.h"

namespace game {

bool BuilderData::Add(ResourceType type) {
    // With 19 of 20 imported, one more is taken and the next refused.
    if (!CompareType(type) || !CanImport()) return false;
    ++importedCount;
    return true;
}

void BuilderData::Describe(eng::ClassBuilder<BuilderData>& c) {
    c.Field("requiredCount", &BuilderData::requiredCount)
        .Field("importedCount", &BuilderData::importedCount)
        .Field("Type", &BuilderData::Type);
}

}  // namespace game
