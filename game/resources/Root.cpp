/*
 * Brings a tree back after a wait by setting it at the anchor's origin and showing and growing its
 * parts.
 */
#include "game/resources/Root.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

eng::Routine Root::Respawn(std::vector<eng::Ref<eng::GameObject>> parts) {
    co_await eng::WaitSeconds{kRegrowSeconds};
    if (eng::GameObject* tree = collTransform.get()) tree->transform.SetLocalPosition({0, 0, 0});
    for (const auto& part : parts) {
        if (!part) continue;
        part->SetActive(true);
        eng::Tween::Scale(part->transform, 1.0f, kPartGrowSeconds);
    }
    co_await eng::NextFrame{};
}

// The list is moved into the routine, which keeps its own copy through the wait after the caller's
// is gone.
void Root::StartTimer(std::vector<eng::Ref<eng::GameObject>> parts) { StartRoutine(Respawn(std::move(parts))); }

void Root::Describe(eng::ClassBuilder<Root>& c) { ENG_FIELDS(c, collTransform); }

}  // namespace game
