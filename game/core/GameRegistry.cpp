/*
 * Registers the four scene-wide hosts by name. The strings are what scenes refer to, so a C++
 * class can be renamed as long as its string stays.
 */
#include "game/core/GameRegistry.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/CameraSingleton.h"
#include "game/core/EventSystemSingleton.h"
#include "game/core/LightSingleton.h"
#include "game/core/TouchInputSingleton.h"

namespace game {

void RegisterCoreComponents(eng::ComponentRegistry& reg) {
    reg.Class<CameraSingleton>("CameraSingleton");
    reg.Class<EventSystemSingleton>("EventSystemSingleton");
    reg.Class<TouchInputSingleton>("TouchInputSingleton");
    reg.Class<LightSingleton>("LightSingleton");
}

}  // namespace game
