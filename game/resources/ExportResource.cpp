/*
 * Describes the Type field, which tells what a piece stands for.
 */
#include "game/resources/ExportResource.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void ExportResource::Describe(eng::ClassBuilder<ExportResource>& c) { ENG_FIELDS(c, Type); }

}  // namespace game
