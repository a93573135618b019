/*
 * Opens the upgrade panel and the speech bubble when the player enters the zone, handing the panel
 * the tools found through the player's Stack. UIZone handles each trigger event first; what
 * follows here is for the player alone.
 */
#include "game/economy/Blacksmith.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/SceneNames.h"
#include "game/core/ToolData.h"
#include "game/economy/BlacksmithUIGrid.h"
#include "game/economy/SpeechUIGrid.h"
#include "game/resources/Stack.h"

namespace game {

void Blacksmith::Awake() {
    // A panel set in the scene wins over the search.
    if (uiGrid) return;
    // Inactive objects too: the panel hides itself at its own creation step, which
    // may come first.
    world().VisitObjects([this](eng::GameObject& go) {
        if (go.tag != tags::kBlacksmithUI) return true;
        if (auto* grid = go.GetComponent<BlacksmithUIGrid>()) uiGrid = grid;
        // Returning true goes on to the next object, so the search ends at the first tagged object
        // that has the grid.
        return !uiGrid;
    });
}

void Blacksmith::OnTriggerEnter(eng::Collider& other) {
    UIZone::OnTriggerEnter(other);
    if (!IsPlayer(other)) return;
    const eng::Vec3 at = transform().position();
    if (UIGrid* grid = uiGrid.get()) {
        // A player without a Stack still opens the panel, with empty tool data.
        ToolData data;
        if (Stack* stack = other.gameObject().GetComponent<Stack>()) data = stack->GetToolData();
        grid->Set(at + panelOffset, data);
    }
    if (SpeechUIGrid* speech = speechUIGrid.get()) speech->Set(at + speechOffset, true);
}

void Blacksmith::OnTriggerExit(eng::Collider& other) {
    UIZone::OnTriggerExit(other);
    if (!IsPlayer(other)) return;
    if (SpeechUIGrid* speech = speechUIGrid.get()) speech->Remove();
}

void Blacksmith::Describe(eng::ClassBuilder<Blacksmith>& c) {
    c.Inherits<UIZone>();
    ENG_FIELDS(c, speechUIGrid, panelOffset, speechOffset);
}

}  // namespace game
