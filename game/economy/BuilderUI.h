#pragma once
// One row of a construction panel: the resource's icon and the count still missing.
// The icon is the inventory's sprite for the resource; `iconColors` (one per
// resource, in ResourceType order) tints it, so that rows stay told apart where a
// front end draws a sprite it has no picture for as a plain square.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ResourceType.h"

namespace game {

class BuilderUI : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<BuilderUI>& c);

    eng::Ref<eng::Image> image;
    eng::Ref<eng::Text> text;
    std::vector<eng::Color> iconColors;  // may be shorter than the resource list: untinted

    void Set(int32_t count, ResourceType type);
};

}  // namespace game
