/*
 * Keeps the trail's points oldest first, dropping expired ones before it adds the object's present
 * place.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void TrailRenderer::LateUpdate() {
    float now = Component::time().time;
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time; });
    // Expiry has already run, so a trail that no longer emits still shortens and vanishes.
    if (!emitting) return;
    Vec3 here = transform().position();
    // An object at rest adds nothing until its last point expires.
    if (points_.empty() || Vec3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::Describe(ClassBuilder<TrailRenderer>& c) {
    c.Inherits<Renderer>();
    ENG_FIELDS(c, time, minVertexDistance, emitting, startWidth, endWidth, startColor, endColor);
    ENG_METHODS(c, Clear);
}

}  // namespace eng
