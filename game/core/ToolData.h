#pragma once
// The blacksmith panel's record: the three things the player can upgrade.

#include <utility>

#include "engine/core/Object.h"
#include "game/core/CustomData.h"

namespace game {

class Picaxe;
class Axe;
class Stack;

class ToolData : public CustomData {
public:
    static constexpr CustomDataKind kKind = CustomDataKind::Tool;

    ToolData() : CustomData(kKind) {}
    ToolData(eng::Ref<Picaxe> pickaxe_, eng::Ref<Axe> axe_, eng::Ref<Stack> stack_)
        : CustomData(kKind), pickaxe(std::move(pickaxe_)), axe(std::move(axe_)), stack(std::move(stack_)) {}

    eng::Ref<Picaxe> pickaxe;
    eng::Ref<Axe> axe;
    eng::Ref<Stack> stack;
};

}  // namespace game
