#pragma once
// A village structure that grows in levels (a tower, a house): one building object
// per level, of which only the current level's is shown. Its builder zone raises
// the level by one; the save's restore sets it directly, before the property's
// first activation, so the setter relies on nothing that activation prepares.
//
// Setting Level: going up hides the old building; a level of 1 or more shows the
// new building with a pop (0 → 115 % → 100 %), a build effect 2 units above it,
// and the solid collider; the last level also hides the builder's panel. Going down
// only stores the value (a reset shows its result at the next scene load). Going
// up is a save point: the scene's save component stores the progress at once.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"

namespace game {

class Property : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Property>& c);

    eng::TemplateRef psBuild;  // may be empty
    eng::Ref<eng::GameObject> goCollider;
    std::vector<eng::Ref<eng::GameObject>> buildings;  // entry i is shown at level i
    int32_t index = 0;                                 // the key of the save record
    int32_t level = 0;

    static constexpr float kPopScale = 1.15f;
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kEffectHeight = 2;

    int32_t Level() const { return level; }
    void SetLevel(int32_t value);
    // Number of buildings − 1.
    int32_t LastLevel() const { return static_cast<int32_t>(buildings.size()) - 1; }
    bool IsLastLevel() const { return level == LastLevel(); }

    void ReturnToNormalScale(eng::GameObject& obj);

private:
    eng::GameObject* BuildingAt(int32_t i) const;
    bool MaxedOut() const { return level >= static_cast<int32_t>(buildings.size()); }
};

}  // namespace game
