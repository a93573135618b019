#pragma once
// Keeps the panels that float over the village (the construction panels, the
// speech bubbles, the flag's panel) from hiding what the player needs to read or
// press. Every frame, after the panels have followed their anchors:
//   - a speech bubble or the flag's panel whose screen rectangle meets one of
//     `keepClear` (the counters, the pause button, an open shop panel, the wave's
//     banner, timer and results) moves the shortest way beside it, inside the
//     safe area and clear of them all; where no such place is near, it fades out;
//   - a construction panel that meets one of them fades out, and so does one
//     that the safe area's edge would cut (unless it is the one being delivered to);
//   - a construction panel fades out when its zone is farther than `nearDistance`
//     from the character, unless the character stands in that zone, and where it
//     meets a speech bubble or the flag's panel that shows;
//   - while the character stands in a builder zone (delivering), that zone's panel
//     is lifted clear above the character's head and every other panel over the
//     character fades out;
//   - while one of `coverScreens` is shown (the menus, the win and lose screens),
//     the whole canvas this component is on fades out beneath it.
// Fades take `fadeSeconds` of real time, so a slowed wave does not slow them. A
// panel is faded through a CanvasGroup on it (added when it has none); its own
// state, scale and content are left to it.

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace game {

class Builder;
class UIGrid;

class PanelDeclutter : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<PanelDeclutter>& c);

    std::vector<eng::Ref<eng::RectTransform>> keepClear;
    std::vector<eng::Ref<eng::GameObject>> coverScreens;
    eng::Ref<eng::GameObject> player;  // the object tagged "Player" when unset
    float nearDistance = 9;            // world units from the character to a zone
    float characterHeight = 2.6f;      // world units: the character's screen box while it delivers
    float fadeSeconds = 0.2f;

    // Whether a screen rectangle meets another (touching edges do not count).
    static bool Overlap(eng::Rect a, eng::Rect b);
    // The character's box on the screen, from its feet to characterHeight above them.
    eng::Rect CharacterRect(eng::Vec2 screen) const;
    // Where a panel at `r` that meets one of `guards` goes: `move` takes it to the
    // nearest place beside one it meets, inside `safe` and clear of all of them,
    // at most a quarter of the screen's shorter side away (no move when it meets
    // none). False when there is no such place.
    static bool ClearPlace(eng::Rect r, std::span<const eng::Rect> guards, eng::Rect safe, eng::Vec2 screen,
                           eng::Vec2& move);

    void Start() override;
    void LateUpdate() override;

private:
    struct Panel {
        eng::Ref<UIGrid> grid;
        eng::Ref<eng::CanvasGroup> group;
        eng::Ref<Builder> builder;  // for a construction panel
    };
    // The panels and builders again, when the panels under this object changed.
    bool PanelsChanged() const;
    void Collect();
    static eng::CanvasGroup* GroupOf(eng::GameObject& object);
    void Fade(eng::CanvasGroup& group, float target) const;

    std::vector<Panel> panels_;
    // Every builder that has made a panel under this object: one delivering
    // (standing in its zone) has had a panel to come in by.
    std::vector<eng::Ref<Builder>> builders_;
    eng::Ref<eng::CanvasGroup> canvasGroup_;
    // This object's children when the panels were collected: arrows, enemies and
    // pool copies come and go every frame of a wave, panels only now and then.
    std::vector<eng::Ref<eng::GameObject>> seenChildren_;
    bool collected_ = false;
};

}  // namespace game
