#include "game/player/RegisterPlayer.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/player/CameraFollow.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Portal.h"

namespace game {

void RegisterPlayerComponents(eng::ComponentRegistry& reg) {
    reg.Class<Joystick>("Joystick");
    reg.Class<PlayerMovement>("PlayerMovement");
    reg.Class<Portal>("Portal");
    reg.Class<CameraFollow>("CameraFollow");
}

}  // namespace game
