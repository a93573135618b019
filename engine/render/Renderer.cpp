/*
 * Keeps an enabled renderer in its world's roster and manages two materials: a shared one and a
 * private copy that wins while it exists.
 */
#include "engine/render/Renderer.h"

#include "engine/render/RenderRoster.h"

namespace eng {

float Material::GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
}

void Renderer::OnEnable() { RenderRoster::Of(world()).Add(*this); }
void Renderer::OnDisable() { RenderRoster::Of(world()).Remove(*this); }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    sharedMaterial_ = std::move(material);
    // Left in place, the private copy would go on hiding the new shared material.
    own_.reset();
}

Material& Renderer::material() {
    if (!own_) {
        own_ = sharedMaterial_ ? std::make_unique<Material>(*sharedMaterial_) : std::make_unique<Material>();
        own_->name += " (Instance)";
    }
    return *own_;
}

void Renderer::SetMaterial(const Material& material) { own_ = std::make_unique<Material>(material); }

}  // namespace eng
