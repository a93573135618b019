#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"

namespace game {

// The anchor of a tree: the tree stands as its child at local (0, 0, 0), and the
// root puts it back there, whole, when it regrows.
class Root : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Root>& c);
    static constexpr float kRegrowSeconds = 10;
    static constexpr float kPartGrowSeconds = 0.1f;

    eng::Ref<eng::GameObject> collTransform;  // the tree

    // After 10 s of game time: the tree back at the anchor, every part shown and
    // grown to full size in order. Run by whoever owns the wait (the fallen tree).
    eng::Routine Respawn(std::vector<eng::Ref<eng::GameObject>> parts);
    // The same wait, owned by the root itself.
    void StartTimer(std::vector<eng::Ref<eng::GameObject>> parts);
};

}  // namespace game
