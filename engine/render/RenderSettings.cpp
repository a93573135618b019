/*
 * Lists the settings component in its world's render roster only between its enable and disable
 * steps, and names the fields its class description exposes.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/RenderRoster.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RenderSettings::OnEnable() { RenderRoster::Of(world()).Add(*this); }
void RenderSettings::OnDisable() { RenderRoster::Of(world()).Remove(*this); }

void RenderSettings::Describe(ClassBuilder<RenderSettings>& c) {
    ENG_FIELDS(c, ambientSky, ambientGround, ambientIntensity, rimStrength, fogColor, fogStart, fogEnd, fogDensity,
               shadowDistance);
}

}  // namespace eng
