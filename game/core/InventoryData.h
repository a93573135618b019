/*
 * Wraps a reference to the inventory in a CustomData whose kind is fixed by the constructors, so
 * that the kind alone tells which record this is.
 */
#pragma once
// The merchant panel's record: the player's inventory.

#include <utility>

#include "engine/core/Object.h"
#include "game/core/CustomData.h"

namespace game {

class Inventory;

class InventoryData : public CustomData {
public:
    static constexpr CustomDataKind kKind = CustomDataKind::Inventory;

    InventoryData() : CustomData(kKind) {}
    explicit InventoryData(eng::Ref<Inventory> inventory_) : CustomData(kKind), inventory(std::move(inventory_)) {}

    eng::Ref<Inventory> inventory;
};

}  // namespace game
