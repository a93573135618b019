#pragma once

#include "game/core/ResourceType.h"

namespace game {

// A harvestable node: which resource its hits yield.
class IResource {
public:
    virtual ~IResource() = default;
    virtual ResourceType GetResourceType() const = 0;
};

}  // namespace game
