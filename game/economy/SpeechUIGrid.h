#pragma once
// A speech bubble over the merchant or the blacksmith: shown like any panel, with
// a greeting drawn at random each time it is set. The blacksmith draws from the
// first four greetings and the merchant from the last four, so each has one line
// the other never says.

#include <array>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Text.h"
#include "game/core/UIGrid.h"

namespace game {

class SpeechUIGrid : public UIGrid {
public:
    static void Describe(eng::ClassBuilder<SpeechUIGrid>& c);

    eng::Ref<eng::Text> speechText;
    static inline const std::array<std::string, 5> texts{"What do you need?", "Welcome!", "Good Day!", "Have a Look!",
                                                         "Let's trade!"};

    std::string RandomText(bool isBlacksmith);

    using UIGrid::Set;
    void Set(eng::Vec3 p, bool isBlacksmith);
    // A bubble has no record to show.
    void Set(eng::Vec3 p, const CustomData& data) override;
};

}  // namespace game
