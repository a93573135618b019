#pragma once
// The base of every collision shape attached to a scene object. A collider takes
// part in trigger reports, queries and character movement while it is enabled and
// its object is active; it is placed by its object's world transform (scale
// included) and filtered by its object's layer.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Tracked.h"
#include "engine/physics/Shapes.h"
#include "engine/scene/Describe.h"

namespace eng {

class Physics;
class Rigidbody;

class Collider : public Component {
public:
    static void Describe(ClassBuilder<Collider>& c);
    // The shape fields here and in the derived classes are counted (Tracked): the
    // physics looks at every collider again only after such a write.
    Tracked<bool> isTrigger = false;

    // The world-space box around the shape as the transform stands now.
    Aabb bounds() const;
    // The point of bounds() nearest to `point` (the point itself when inside).
    Vec3 ClosestPointOnBounds(Vec3 point) const;
    // The point of the shape itself nearest to `point`.
    Vec3 ClosestPoint(Vec3 point) const;
    WorldShape worldShape() const;
    virtual LocalShape localShape() const = 0;

    Rigidbody* attachedRigidbody() const;
    bool CompareTag(const std::string& tag) const;

    void OnEnable() override;
    void OnDisable() override;
    // A collider never listens to reports itself (the physics skips it when
    // delivering them); put the handlers on a component of its object.
    void OnTriggerEnter(Collider&) final {}
    void OnTriggerStay(Collider&) final {}
    void OnTriggerExit(Collider&) final {}

private:
    friend class Physics;
    Physics* physics_ = nullptr;
    int slot_ = -1;  // the physics record while enabled
};

}  // namespace eng
