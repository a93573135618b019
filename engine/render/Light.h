#pragma once
// A light for the front ends; the scene's sun is a directional light along the
// object's forward axis.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace eng {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    static void Describe(ClassBuilder<Light>& c);
    void OnEnable() override;
    void OnDisable() override;
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.84f, 1};
    float intensity = 1;
    float range = 10;  // point and spot lights
    float spotAngle = 30;
    bool shadows = true;

    Vec3 direction() const;
};

}  // namespace eng
