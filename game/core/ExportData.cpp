/*
 * Exposes a delivery's slot list to scene data as one field.
 */
#include "game/core/ExportData.h"

namespace game {

void ExportData::Describe(eng::ClassBuilder<ExportData>& c) { c.Field("stackDatas", &ExportData::stackDatas); }

}  // namespace game
