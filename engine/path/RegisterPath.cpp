#include "engine/path/RegisterPath.h"

#include "engine/path/Path.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterPathComponents(ComponentRegistry& reg) {
    reg.Enum<PathType>("PathType", {{"Polyline", 0}, {"CatmullRom", 1}});
    // Named: the builder Class() returns is a temporary, which Describe cannot take.
    ClassBuilder<Path> path = reg.Class<Path>("Path");
    Path::Describe(path);
}

}  // namespace eng
