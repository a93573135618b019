#pragma once
// Base of everything drawn in the world. A renderer draws its shared material until
// the game asks for `material()`, which gives the renderer a copy of its own (made
// once); from then on changes to that copy show on this renderer only and the
// shared material stays as it was.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace eng {

class Renderer : public Component {
public:
    const std::shared_ptr<Material>& sharedMaterial() const { return sharedMaterial_; }
    // Drops the renderer's own copy, if any: the shared material is drawn again.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The renderer's own copy, made from the shared material on first use (or a
    // default material when there is none).
    Material& material();
    // Puts a copy of `material` on this renderer, leaving `material` untouched.
    void SetMaterial(const Material& material);
    bool hasOwnMaterial() const { return own_ != nullptr; }
    // What the front end draws: the own copy, else the shared material, else none.
    const Material* drawnMaterial() const { return own_ ? own_.get() : sharedMaterial_.get(); }

    bool isVisible() const { return isActiveAndEnabled(); }

    // Join and leave the world's RenderRoster; a class that overrides these calls them.
    void OnEnable() override;
    void OnDisable() override;

    // How much of it shows, 0 to 1, over its colour's own alpha: the game lowers it
    // for what stands between the camera and the character. Below 1 the front end
    // draws it see-through, and it keeps casting the shadow it casts at 1.
    float fade = 1;

private:
    std::shared_ptr<Material> sharedMaterial_;
    std::unique_ptr<Material> own_;
};

}  // namespace eng
