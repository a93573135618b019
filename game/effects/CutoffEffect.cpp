/*
 * Dissolves a body and then destroys its whole tree, as one routine started by ProcessCutoff. The
 * end value and duration are fixed at that call, while the material, weapon and start value are
 * read after the delay.
 */
#include "game/effects/CutoffEffect.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/effects/MaterialCodec.h"

namespace game {

void CutoffEffect::Start() {
    if (!bodyRenderer) bodyRenderer = gameObject().GetComponent<eng::Renderer>();
}

void CutoffEffect::ProcessCutoff() { StartRoutine(Dissolve(duration, cutoffEndValue)); }

eng::Routine CutoffEffect::Dissolve(float d, float v) {
    co_await eng::WaitSeconds{delay};
    std::vector<eng::Ref<eng::Renderer>> parts;
    if (eng::Renderer* body = bodyRenderer.get())
        for (eng::Renderer* r : body->gameObject().GetComponentsInChildren<eng::Renderer>()) {
            r->SetMaterial(killMaterial);
            parts.emplace_back(r);
        }
    if (eng::GameObject* weapon = goWeapon.get()) weapon->SetActive(false);
    float t = 0;
    // 0 means unset, so a start of exactly 0 has to come from the kill material.
    const float s = cutoffStartValue != 0 ? cutoffStartValue : killMaterial.GetFloat(kCutoffProperty);
    auto write = [&](float value) {
        for (const auto& part : parts)
            if (eng::Renderer* r = part.get()) r->material().SetFloat(kCutoffProperty, value);
    };
    while (t < d) {
        t += time().fixedDeltaTime;
        // From 3 to -5, a quarter of the way gives 3 + 0.25 * -8 = 1. The clamp stops the last
        // step from overshooting.
        write(s + std::clamp(t / d, 0.0f, 1.0f) * (v - s));
        co_await eng::NextPhysicsStep{};
    }
    // With a duration of 0 the loop never runs, and this is the only write.
    write(v);
    world().Destroy(&transform().root().gameObject());
}

void CutoffEffect::Describe(eng::ClassBuilder<CutoffEffect>& c) {
    ENG_FIELDS(c, bodyRenderer, killMaterial, goWeapon, delay, duration, cutoffStartValue, cutoffEndValue);
    ENG_METHODS(c, ProcessCutoff);
    // The dissolve starts from the kill material's own height unless a start is given.
    c.Check([](const CutoffEffect& e, eng::LoadCheck& check) {
        if (e.cutoffStartValue == 0 && !e.killMaterial.HasProperty(kCutoffProperty))
            check.Fail("killMaterial", "no float \"" + kCutoffProperty + "\" to dissolve from");
    });
}

}  // namespace game
