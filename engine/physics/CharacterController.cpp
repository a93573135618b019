#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

uint8_t CharacterController::Move(Vec3 motion) {
    if (!isActiveAndEnabled() || isDestroyed()) {
        Log::Warning("CharacterController.Move on " + gameObject().path() + ": the controller is not active");
        return kCollidedNone;
    }
    Physics& physics = Physics::Of(world());
    physics.SyncTransforms();
    Transform& t = transform();
    const Vec3 start = t.position();
    const WorldShape shape = worldShape();
    const Vec3 lowOffset = shape.p0 - start, highOffset = shape.p1 - start;
    const float r = shape.radius;
    const float skin = std::max(0.0f, skinWidth);
    const float groundCos = std::cos(Clamp(slopeLimit, 0, 90) * kDeg2Rad);
    const Vec3 reach{r + skin, r + skin, r + skin};

    // Small sub-moves so that a fast step cannot pass through a thin wall.
    float length = motion.Length();
    if (!std::isfinite(length)) {
        // Past the float range a move has no place to go; the object stays where it is.
        Log::Error("CharacterController.Move on " + gameObject().path() + ": the motion is not finite");
        return kCollidedNone;
    }
    // Clamped as a float: a move longer than the int range must not reach the cast.
    int subSteps = static_cast<int>(std::clamp(std::ceil(length / std::max(r * 0.5f, 1e-3f)), 1.0f, 64.0f));
    Vec3 step = motion / static_cast<float>(subSteps);
    Vec3 pos = start;
    uint8_t flags = kCollidedNone;
    GameObject* self = &gameObject();
    for (int s = 0; s < subSteps; ++s) {
        pos += step;
        for (int pass = 0; pass < 4; ++pass) {
            bool pushed = false;
            Vec3 a = pos + lowOffset, b = pos + highOffset;
            Aabb box{Vec3::Min(a, b) - reach, Vec3::Max(a, b) + reach};
            physics.ForEachSolidNear(box, self, gameObject().layer, [&](Collider&, const WorldShape& other) {
                Vec3 normal;
                float depth;
                if (!RoundedPenetration(pos + lowOffset, pos + highOffset, r + skin, other, normal, depth)) return;
                if (normal.y >= groundCos) {
                    flags |= kCollidedBelow;
                    return;
                }
                flags |= normal.y <= -groundCos ? kCollidedAbove : kCollidedSides;
                float sink = depth - skin;
                if (sink <= 1e-6f) return;
                // Out along the contact normal: what is left of the move runs along the surface.
                pos += normal * sink;
                pushed = true;
            });
            if (!pushed) break;
        }
    }
    t.SetPosition(pos);
    float dt = time().deltaTime;
    velocity_ = dt > 0 ? (pos - start) / dt : Vec3{};
    collisionFlags_ = flags;
    return flags;
}

void CharacterController::Describe(ClassBuilder<CharacterController>& c) {
    c.Inherits<Collider>();
    ENG_FIELDS(c, center, radius, height, slopeLimit, skinWidth);
}

}  // namespace eng
