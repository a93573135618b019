#pragma once
// On each carried piece's template: the resource the piece stands for. The stack
// takes a new piece's type from here, not from the harvest that made it.

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"
#include "game/core/IExportable.h"
#include "game/core/ResourceType.h"

namespace game {

class ExportResource : public eng::Component, public IExportable {
public:
    static void Describe(eng::ClassBuilder<ExportResource>& c);

    ResourceType Type = ResourceType::Wood;

    ResourceType GetResourceType() const override { return Type; }
};

}  // namespace game
