/*
 * Enters the player's component classes in the registry, each under a text name equal to its class
 * name. The list is kept by hand, so a new component type needs its own line here.
 */
#include "game/player/RegisterPlayer.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/player/Axe.h"
#include "game/player/CameraFollow.h"
#include "game/player/Checker.h"
#include "game/player/Joystick.h"
#include "game/player/Picaxe.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Portal.h"
#include "game/player/Weapon.h"

namespace game {

void RegisterPlayerComponents(eng::ComponentRegistry& reg) {
    reg.Class<Joystick>("Joystick");
    reg.Class<PlayerMovement>("PlayerMovement");
    reg.Class<Portal>("Portal");
    reg.Class<CameraFollow>("CameraFollow");
    reg.Class<Weapon>("Weapon");
    reg.Class<Checker>("Checker");
    reg.Class<Axe>("Axe");
    reg.Class<Picaxe>("Picaxe");
}

}  // namespace game
