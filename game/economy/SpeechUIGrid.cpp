/*
 * Places the bubble through the base panel, then writes a randomly drawn greeting into its label.
 */
#include "game/economy/SpeechUIGrid.h"

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

std::string SpeechUIGrid::RandomText(bool isBlacksmith) {
    const int first = isBlacksmith ? 0 : 1;
    const int last = isBlacksmith ? 3 : 4;
    return texts[static_cast<size_t>(world().random.Range(first, last))];
}

void SpeechUIGrid::Set(eng::Vec3 p, bool isBlacksmith) {
    UIGrid::Set(p);
    // Drawn even without a label, so the world's random sequence does not depend on it.
    std::string line = RandomText(isBlacksmith);
    if (eng::Text* label = speechText.get()) label->text = std::move(line);
}

void SpeechUIGrid::Set(eng::Vec3, const CustomData&) {}

void SpeechUIGrid::Describe(eng::ClassBuilder<SpeechUIGrid>& c) {
    c.Inherits<UIGrid>();
    ENG_FIELDS(c, speechText);
}

}  // namespace game
