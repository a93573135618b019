#pragma once
// How the world is lit and hazed beyond its directional light, for the front ends
// to draw with: the sky and ground colours of the ambient light (a normal facing
// up takes the sky's, one facing down the ground's), the rim that lights the edges
// of what stands up from the ground, and the distance fog. Colours are as authored
// (sRGB); a scene without one of these is drawn with the defaults below.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace eng {

class RenderSettings : public Component {
public:
    static void Describe(ClassBuilder<RenderSettings>& c);
    void OnEnable() override;
    void OnDisable() override;
    Color ambientSky{0.72f, 0.82f, 0.95f, 1};
    Color ambientGround{0.55f, 0.48f, 0.36f, 1};
    float ambientIntensity = 0.4f;
    float rimStrength = 0.35f;
    // A fog colour with alpha 0 takes the main camera's background.
    Color fogColor{0, 0, 0, 0};
    float fogStart = 60;  // world units from the camera
    float fogEnd = 180;
    float fogDensity = 0.35f;  // the share of fog colour at fogEnd and beyond
    // How far from the camera shadows are cast: the shadow map covers that slice of the view.
    float shadowDistance = 45;
};

}  // namespace eng
