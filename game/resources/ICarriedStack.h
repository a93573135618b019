#pragma once

#include <vector>

#include "game/core/StackData.h"

namespace game {

// The slots of the stack carried on the character's back, as the inventory reads
// them to tell whether a harvested unit still has room. The stack answers it.
class ICarriedStack {
public:
    virtual ~ICarriedStack() = default;
    virtual const std::vector<StackData>& StackDatas() const = 0;
};

}  // namespace game
