#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

void TrailRenderer::LateUpdate() {
    float now = Component::time().time;
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time; });
    if (!emitting) return;
    Vec3 here = transform().position();
    if (points_.empty() || Vec3::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

}  // namespace eng
