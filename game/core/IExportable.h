#pragma once

#include "game/core/ResourceType.h"

namespace game {

// A carried piece that can be handed over to a zone.
class IExportable {
public:
    virtual ~IExportable() = default;
    virtual ResourceType GetResourceType() const = 0;
};

}  // namespace game
