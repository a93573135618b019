#pragma once
// The two static events of the resource flow, declared here so that the
// inventory and the builder zones can own them and the carried stack can listen
// to both without either side including the other:
//
//     class Inventory { public: static inline StackEvent OnStack; ... };
//     class Builder : public UIZone { public: static inline ExportEvent OnExport; ... };
//
// Being static they outlive scenes and worlds: listeners subscribe while enabled
// and remove themselves when disabled; tests clear them.

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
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

}  // namespace game
