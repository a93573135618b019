#pragma once
// A model (Model.h) drawn at its object: the object's transform places the model's
// own space, and `color` tints every part (its alpha below 1 makes the model
// see-through). Front ends build each model's mesh once and draw all renderers of
// one model together.

#include <memory>

#include "engine/render/Model.h"
#include "engine/render/ModelAsset.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Describe.h"

namespace eng {

class ModelRenderer : public Renderer {
public:
    static void Describe(ClassBuilder<ModelRenderer>& c);
    std::shared_ptr<Model> model;
    Color color{1, 1, 1, 1};
    bool castShadows = true;
};

}  // namespace eng
