/*
 * Awake stores the position that OnEnable measures its target height from.
 */
#include "game/effects/RangeTweener.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

// Replaces whatever value initialPos held before.
void RangeTweener::Awake() { initialPos = transform().localPosition(); }

void RangeTweener::OnEnable() {
    eng::Ref<eng::GameObject> self(&gameObject());
    // The callback holds a reference, so an object destroyed before the tween completes is
    // skipped.
    eng::Tween::LocalMoveY(transform(), initialPos.y + kRise, 1).SetEase(eng::Ease::OutSine).OnComplete([self] {
        if (eng::GameObject* go = self.get()) go->SetActive(false);
    });
}

void RangeTweener::Describe(eng::ClassBuilder<RangeTweener>& c) { ENG_FIELDS(c, initialPos); }

}  // namespace game
