#include "engine/anim/RegisterAnim.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PoseDriver.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterAnimComponents(ComponentRegistry& reg) {
    reg.Record<PoseKey>("PoseKey")
        .Field("time", &PoseKey::time)
        .Field("position", &PoseKey::position)
        .Field("euler", &PoseKey::euler);
    reg.Class<Animator>("Animator")
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Method("SetTrigger", &Animator::SetTrigger);
    reg.Class<PoseDriver>("PoseDriver")
        .Field("animator", &PoseDriver::animator)
        .Field("layer", &PoseDriver::layer)
        .Field("state", &PoseDriver::state)
        .Field("keys", &PoseDriver::keys);
}

}  // namespace eng
