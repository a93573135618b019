#pragma once
// Model fields are written in scenes as the model's name and found in the model library.

#include <memory>
#include <string>

#include "engine/render/Model.h"
#include "engine/render/ModelLibrary.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

template <>
struct AssetLookup<Model> {
    static constexpr const char* kWhat = "model";
    static std::shared_ptr<Model> Find(const std::string& name, std::string& error) {
        return ModelLibrary::Global().Find(name, error);
    }
    static std::string NameOf(const Model& model) { return model.name; }
};

}  // namespace eng
