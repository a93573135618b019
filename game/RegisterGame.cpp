/*
 * Fills one component registry in a fixed sequence: the engine's areas, then the game's tags and
 * folders, and last the binding invoker. The registry is the only state involved, so a class is
 * known to later steps only through what earlier calls left in it. A new folder needs its call
 * placed after those whose classes it builds on.
 */
#include "game/RegisterGame.h"

#include "engine/anim/RegisterAnim.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/path/RegisterPath.h"
#include "engine/physics/RegisterPhysics.h"
#include "engine/render/RegisterRender.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RegisterUi.h"
#include "game/core/GameRegistry.h"
#include "game/core/RegisterSharedTypes.h"
#include "game/core/SceneNames.h"
#include "game/defence/RegisterDefence.h"
#include "game/economy/RegisterEconomy.h"
#include "game/effects/RegisterEffects.h"
#include "game/flow/RegisterFlow.h"
#include "game/onboarding/RegisterOnboarding.h"
#include "game/persistence/RegisterPersistence.h"
#include "game/player/RegisterPlayer.h"
#include "game/resources/RegisterResources.h"

namespace game {

void RegisterGameComponents(eng::ComponentRegistry& reg) {
    reg.DeclareTags(tags::All());
    RegisterCoreComponents(reg);
    RegisterSharedTypes(reg);
    RegisterFlowComponents(reg);
    RegisterPlayerComponents(reg);
    RegisterResourcesComponents(reg);
    RegisterEconomyComponents(reg);
    RegisterEffectsComponents(reg);
    RegisterDefenceComponents(reg);
    RegisterPersistenceComponents(reg);
    RegisterOnboardingComponents(reg);
}

void RegisterAllComponents(eng::ComponentRegistry& reg) {
    // This one class stands for the whole set: a registry that already knows GameManager gets
    // nothing more from this call, neither engine classes nor the invoker.
    if (reg.FindClass("GameManager")) return;
    // Bases before the classes that inherit their fields.
    eng::RegisterPhysicsComponents(reg);
    eng::RegisterUiComponents(reg);
    eng::RegisterRenderComponents(reg);
    eng::RegisterAnimComponents(reg);
    eng::RegisterAudioComponents(reg);
    eng::RegisterPathComponents(reg);
    RegisterGameComponents(reg);
    reg.InstallBindingInvoker();
}

}  // namespace game
