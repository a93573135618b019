/*
 * Makes the effect components known to the engine's registry by handing it each type with a string
 * name. KeepInSight and FadeWhenHiding work as a pair, the first fading the models that carry the
 * second.
 */
#include "game/effects/RegisterEffects.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/effects/AutoDestruct.h"
#include "game/effects/CoinSpin.h"
#include "game/effects/CustomScript.h"
#include "game/effects/CutoffEffect.h"
#include "game/effects/FadeWhenHiding.h"
#include "game/effects/KeepInSight.h"
#include "game/effects/RangeTweener.h"
#include "game/effects/ScaleTweener.h"
#include "game/effects/SquashPop.h"
#include "game/effects/StackBob.h"

namespace game {

void RegisterEffectsComponents(eng::ComponentRegistry& reg) {
    reg.Class<CutoffEffect>("CutoffEffect");
    reg.Class<RangeTweener>("RangeTweener");
    reg.Class<ScaleTweener>("ScaleTweener");
    reg.Class<AutoDestruct>("AutoDestruct");
    reg.Class<CustomScript>("CustomScript");
    // ScaleKey is no component but a plain struct, the element type of SquashPop's `keys`, so it
    // goes in as a record.
    reg.Record<ScaleKey>("ScaleKey");
    reg.Class<SquashPop>("SquashPop");
    reg.Class<StackBob>("StackBob");
    reg.Class<CoinSpin>("CoinSpin");
    reg.Class<FadeWhenHiding>("FadeWhenHiding");
    reg.Class<KeepInSight>("KeepInSight");
}

}  // namespace game
