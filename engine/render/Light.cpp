#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace eng {

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace eng
