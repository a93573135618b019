/*
 * Lists a light in its world's RenderRoster while it is enabled, and takes its direction from the
 * object's transform rather than a stored field.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderRoster.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void Light::OnEnable() { RenderRoster::Of(world()).Add(*this); }
void Light::OnDisable() { RenderRoster::Of(world()).Remove(*this); }

Vec3 Light::direction() const { return transform().forward(); }

void Light::Describe(ClassBuilder<Light>& c) { ENG_FIELDS(c, type, color, intensity, range, spotAngle, shadows); }

}  // namespace eng
