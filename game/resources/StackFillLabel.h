#pragma once
// How full the carried stack is, as "12 / 20" on a label beside the counters: the
// slots taken (pieces landed or on their way) over the slots there are. From
// `warnShare` of the capacity on the label turns `warnColor`, and when no slot is
// left `fullColor`, so that a full stack is seen coming.

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Text.h"

namespace game {

class Stack;

class StackFillLabel : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<StackFillLabel>& c);

    eng::Ref<Stack> stack;     // the one on the object tagged "Player" when unset
    eng::Ref<eng::Text> text;  // the one on this object when unset
    float warnShare = 0.8f;
    eng::Color normalColor{1, 1, 1, 1};
    eng::Color warnColor{1, 0.78f, 0.2f, 1};
    eng::Color fullColor{1, 0.36f, 0.3f, 1};

    static std::string Label(int32_t taken, int32_t capacity) {
        return std::to_string(taken) + " / " + std::to_string(capacity);
    }

    void Start() override;
    void LateUpdate() override;

private:
    int32_t shownTaken_ = -1, shownCapacity_ = -1;
};

}  // namespace game
