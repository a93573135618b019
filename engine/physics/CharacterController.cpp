#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PortableMath.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

namespace {

// The way out of a shape that holds the capsule's segment itself (a teleport or a
// load put the character there): sideways, along the ground. The nearest face of
// a box may be its bottom or its top, and leaving through either would sink the
// character below the ground or count the box as ground and never leave it.
// False when the shape offers no level way out (a box tilted on edge).
bool SidewaysEscape(Vec3 a, Vec3 b, float r, const WorldShape& other, Vec3& normal, float& depth) {
    const Vec3 mid = (a + b) * 0.5f;
    if (other.rounded()) {
        Vec3 c1, c2;
        ClosestSegmentPoints(a, b, other.p0, other.p1, c1, c2);
        Vec3 away{c1.x - c2.x, 0, c1.z - c2.z};
        float d = away.Length();
        // Dead centre has no preferred side: any level direction is as short.
        normal = d > 1e-6f ? away / d : Vec3::Right();
        depth = r + other.radius - d;
        return true;
    }
    bool found = false;
    float least = 0;
    for (int i = 0; i < 3; ++i) {
        Vec3 axis = other.axes[i];
        if (std::fabs(axis.y) > 0.5f) continue;
        float along = Vec3::Dot(mid - other.center, axis);
        for (float side : {1.0f, -1.0f}) {
            float room = other.half[i] - side * along;
            if (!found || room < least) {
                found = true;
                least = room;
                normal = Vec3{axis.x, 0, axis.z}.Normalized() * side;
            }
        }
    }
    depth = least + r;
    return found;
}

}  // namespace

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
    const float groundCos = Cos(Clamp(slopeLimit, 0, 90) * kDeg2Rad);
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
                // At least the whole rounding deep: the segment itself is inside.
                if (depth >= r + skin) {
                    Vec3 level;
                    float levelDepth;
                    if (SidewaysEscape(pos + lowOffset, pos + highOffset, r + skin, other, level, levelDepth)) {
                        normal = level;
                        depth = levelDepth;
                    }
                }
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
