/*
 * Counts the taken slots late in each frame and rewrites the text and its colour when the count or
 * the capacity changed; Start fills in references left unset, and LateUpdate stays idle while
 * either is missing.
 */
#include "game/resources/StackFillLabel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/resources/Stack.h"

namespace game {

void StackFillLabel::Start() {
    if (!text) text = gameObject().GetComponent<eng::Text>();
    if (!stack)
        if (eng::GameObject* player = FindTagged(*this, tags::kPlayer)) stack = player->GetComponent<Stack>();
}

void StackFillLabel::LateUpdate() {
    const Stack* s = stack.get();
    eng::Text* label = text.get();
    if (!s || !label) return;
    const std::vector<StackData>& slots = s->StackDatas();
    const auto taken =
        static_cast<int32_t>(std::count_if(slots.begin(), slots.end(), [](const StackData& d) { return !d.IsFree(); }));
    const auto capacity = static_cast<int32_t>(slots.size());
    if (taken == shownTaken_ && capacity == shownCapacity_) return;  // no new text a frame
    // Both start at -1, which no count can equal, so the first look writes the label even at 0
    // taken.
    shownTaken_ = taken;
    shownCapacity_ = capacity;
    label->text = Label(taken, capacity);
    // Full is tested first because it also passes the warning test: with 20 slots and a share of
    // 0.8, 16 to 19 warn and 20 is full.
    label->color = capacity > 0 && taken >= capacity                                       ? fullColor
                   : static_cast<float>(taken) >= warnShare * static_cast<float>(capacity) ? warnColor
                                                                                           : normalColor;
}

void StackFillLabel::Describe(eng::ClassBuilder<StackFillLabel>& c) {
    ENG_FIELDS(c, stack, text, warnShare, normalColor, warnColor, fullColor);
}

}  // namespace game
