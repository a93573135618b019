/*
 * Registers the physics enum and component classes with the registry it is handed, each under a
 * text name, adding Collider ahead of the shapes that reuse its fields.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterPhysicsComponents(ComponentRegistry& reg) {
    // Each axis name is paired with its number: "Y" stands for 1.
    reg.Enum<CapsuleAxis>("CapsuleAxis", {{"X", 0}, {"Y", 1}, {"Z", 2}});
    // Bases first: the shapes take over the collider's fields.
    reg.Class<Collider>("Collider");
    reg.Class<BoxCollider>("BoxCollider");
    reg.Class<SphereCollider>("SphereCollider");
    reg.Class<CapsuleCollider>("CapsuleCollider");
    reg.Class<CharacterController>("CharacterController");
    reg.Class<Rigidbody>("Rigidbody");
}

}  // namespace eng
