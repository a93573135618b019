/*
 * Gives the render enums and components the names by which scene data refers to them.
 */
#include "engine/render/RegisterRender.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterRenderComponents(ComponentRegistry& reg) {
    // Files carry the names. The numbers have to equal the enumerators' own values, because
    // reading casts a name's number to the enum and writing looks the name up by that number.
    reg.Enum<PrimitiveShape>("PrimitiveShape",
                             {{"Box", 0}, {"Sphere", 1}, {"Cylinder", 2}, {"Capsule", 3}, {"Cone", 4}, {"Plane", 5}});
    reg.Enum<LightType>("LightType", {{"Directional", 0}, {"Point", 1}, {"Spot", 2}});
    reg.Class<Camera>("Camera");
    reg.Class<Renderer>("Renderer");
    reg.Class<MeshRenderer>("MeshRenderer");
    reg.Class<ModelRenderer>("ModelRenderer");
    reg.Class<ParticleSystem>("ParticleSystem");
    reg.Class<TrailRenderer>("TrailRenderer");
    reg.Class<Light>("Light");
    reg.Class<RenderSettings>("RenderSettings");
}

}  // namespace eng
