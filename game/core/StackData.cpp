/*
 * Binds the slot's four fields to the names used in its class description.
 */
#include "game/core/StackData.h"

namespace game {

void StackData::Describe(eng::ClassBuilder<StackData>& c) {
    c.Field("index", &StackData::index)
        .Field("Obj", &StackData::Obj)
        .Field("Type", &StackData::Type)
        .Field("IsEmpty", &StackData::IsEmpty);
}

}  // namespace game
