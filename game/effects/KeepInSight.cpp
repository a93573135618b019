#include "game/effects/KeepInSight.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void KeepInSight::Start() {
    for (FadeWhenHiding* m : world().FindObjectsOfType<FadeWhenHiding>(true))
        marked_.emplace_back(m);
}

void KeepInSight::LateUpdate() {
    eng::Camera* camera = camera_.get();
    if (!camera) {
        camera = eng::Camera::main(world());
        camera_ = camera;
        if (!camera) return;
    }
    const eng::Vec3 eye = camera->transform().position(), at = transform().position();
    const eng::Vec3 low = at + eng::Vec3{0, lowSight, 0}, high = at + eng::Vec3{0, highSight, 0};
    const float step = fadeSpeed * time().unscaledDeltaTime;
    for (const eng::Ref<FadeWhenHiding>& ref : marked_) {
        const FadeWhenHiding* m = ref.get();
        eng::ModelRenderer* r = m ? m->renderer() : nullptr;
        if (!r) continue;
        const bool hides = r->isVisible() && m->CrossesEither(eye, low, high, sightRadius);
        const float goal = hides ? eng::Clamp01(fadedAlpha) : 1.0f;
        r->fade = r->fade < goal ? std::min(goal, r->fade + step) : std::max(goal, r->fade - step);
    }
}

void KeepInSight::Describe(eng::ClassBuilder<KeepInSight>& c) {
    ENG_FIELDS(c, fadedAlpha, fadeSpeed, sightRadius, lowSight, highSight);
}

}  // namespace game
