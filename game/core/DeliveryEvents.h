#pragma once
// The two events of the resource flow, one pair per world: the inventory
// (resources) raises `stack`, the builder zones (economy, a floor above) raise
// `delivery`, and the carried stack (resources) listens to both. Kept here, below
// both floors, so that neither side includes the other:
//
//     DeliveryEvents::Of(world()).stack.Raise(...);        // Inventory
//     DeliveryEvents::Of(world()).delivery.Raise(...);     // Builder
//
// Listeners subscribe while enabled and remove themselves when disabled; a world's
// events die with it, so nothing one world subscribed reaches another.

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/BuilderData.h"
#include "game/core/MulticastEvent.h"
#include "game/core/ResourceType.h"
#include "game/core/StackData.h"

namespace game {

// Called by the stack when a piece has landed in its slot: the piece and the
// transform it now stands under.
using StackArrival = std::function<void(eng::GameObject& piece, eng::Transform& parent)>;

// One piece to stack: its resource, the piece's template, where it starts (the
// harvested node) and what to call when it has landed. Raised once per unit.
using StackEvent = MulticastEvent<ResourceType, const eng::TemplateRef&, eng::Vec3, const StackArrival&>;

// Called once per unit that reaches a builder zone: (false, the piece's slot
// record, any type) for a carried piece, (true, an empty record, Coin or Gem) for
// a currency unit.
using ExportArrival = std::function<void(bool isLootable, const StackData& stackData, ResourceType lootableType)>;

// A request to deliver what `datas` still needs to the world point `target`.
// `datas` is valid for the call only; a listener that serves it later keeps what
// it needs.
using ExportEvent = MulticastEvent<eng::Vec3, const std::vector<BuilderData>&, const ExportArrival&>;

class DeliveryEvents : public eng::Subsystem {
public:
    // The world's pair, made on first use.
    static DeliveryEvents& Of(eng::World& world) { return world.EnsureSubsystem<DeliveryEvents>(); }

    // One piece to stack, raised once per harvested unit.
    StackEvent stack;
    // A builder zone asking for what it still needs.
    ExportEvent delivery;
};

}  // namespace game
