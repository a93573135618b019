/*
 * Passes the anchor on to the base panel's own Set and drops the record.
 */
#include "game/economy/CountdownUIGrid.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void CountdownUIGrid::Set(eng::Vec3 p, const CustomData&) { UIGrid::Set(p); }

void CountdownUIGrid::Describe(eng::ClassBuilder<CountdownUIGrid>& c) { c.Inherits<UIGrid>(); }

}  // namespace game
