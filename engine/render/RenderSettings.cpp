/*
 * Exposes the lighting, fog and shadow settings as data fields; their defaults stand in the class.
 */
#include "engine/render/RenderSettings.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RenderSettings::Describe(ClassBuilder<RenderSettings>& c) {
    ENG_FIELDS(c, ambientSky, ambientGround, ambientIntensity, rimStrength, fogColor, fogStart, fogEnd, fogDensity,
               shadowDistance);
}

}  // namespace eng
