/*
 * Exposes the model, tint and shadow flag as data fields on top of Renderer.
 */
#include "engine/render/ModelRenderer.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void ModelRenderer::Describe(ClassBuilder<ModelRenderer>& c) {
    c.Inherits<Renderer>();
    ENG_FIELDS(c, model, color, castShadows);
}

}  // namespace eng
