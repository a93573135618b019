/*
 * Ties a panel to a trigger volume: the player leaving starts the pop-out, and the player coming
 * back before it ends cuts it short and hides the panel.
 */
#include "game/core/UIZone.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/core/SceneNames.h"
#include "game/core/UIGrid.h"

namespace game {

bool UIZone::IsPlayer(const eng::Collider& other) { return other.gameObject().CompareTag(tags::kPlayer); }

void UIZone::OnTriggerEnter(eng::Collider& other) {
    if (!IsPlayer(other)) return;
    UIGrid* grid = uiGrid.get();
    if (!grid || !grid->uiDisableTween.IsPlaying()) return;
    // Killed, not completed: the panel keeps the scale it had shrunk to.
    grid->uiDisableTween.Kill();
    // Disable also clears uiDisableTween, so a Set that follows finds no pop-out to complete.
    grid->Disable();
}

void UIZone::OnTriggerExit(eng::Collider& other) {
    if (!IsPlayer(other)) return;
    if (UIGrid* grid = uiGrid.get()) grid->Remove();
}

void UIZone::Describe(eng::ClassBuilder<UIZone>& c) { c.Field("uiGrid", &UIZone::uiGrid); }

}  // namespace game
