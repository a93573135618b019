/*
 * Registers the Path component and its PathType names, whose numbers must match the enum's
 * declaration order.
 */
#include "engine/path/RegisterPath.h"

#include "engine/path/Path.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterPathComponents(ComponentRegistry& reg) {
    reg.Enum<PathType>("PathType", {{"Polyline", 0}, {"CatmullRom", 1}});
    reg.Class<Path>("Path");  // calls Path::Describe
}

}  // namespace eng
