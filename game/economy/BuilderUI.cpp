/*
 * Fills one panel row with a resource's icon, tint and count. BuilderUIGrid calls Set when it
 * creates a row and again after deliveries, so each call overwrites the previous count.
 */
#include "game/economy/BuilderUI.h"

#include <string>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/resources/Inventory.h"

namespace game {

void BuilderUI::Set(int32_t count, ResourceType type) {
    if (eng::Image* icon = image.get()) {
        Inventory* inventory = Inventory::instance.get();
        if (!inventory) inventory = world().FindObjectOfType<Inventory>();
        if (inventory) icon->sprite = inventory->GetResourceSprite(type);
        const auto slot = static_cast<size_t>(type);
        // The type's value is the index: value 2 needs at least three colours, otherwise the icon
        // keeps its colour.
        if (slot < iconColors.size()) icon->color = iconColors[slot];
    }
    if (eng::Text* label = text.get()) label->text = std::to_string(count);
}

void BuilderUI::Describe(eng::ClassBuilder<BuilderUI>& c) { ENG_FIELDS(c, image, text, iconColors); }

}  // namespace game
