#pragma once
// One slot of the carried stack. `index` is the slot's number while it holds a
// piece and 0 in an empty record; a slot is marked taken the moment its piece is
// made, while the piece is still flying to it.

#include <cstdint>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/ResourceType.h"

namespace game {

class StackData {
public:
    StackData() = default;
    explicit StackData(int32_t i) : index(i) {}
    StackData(int32_t i, eng::Ref<eng::GameObject> obj, ResourceType type, bool isEmpty)
        : index(i), Obj(std::move(obj)), Type(type), IsEmpty(isEmpty) {}

    int32_t index = 0;
    eng::Ref<eng::GameObject> Obj;
    ResourceType Type = ResourceType::Wood;
    bool IsEmpty = true;

    void SetEmpty() { Set(0, {}, ResourceType::Wood, true); }
    void Set(int32_t i, eng::Ref<eng::GameObject> obj, ResourceType type, bool isEmpty) {
        index = i;
        Obj = std::move(obj);
        Type = type;
        IsEmpty = isEmpty;
    }
    // A new piece may fly here. A record marked empty whose piece still exists
    // (it is being handed over) is not free yet.
    bool IsFree() const { return IsEmpty && !Obj; }

    static void Describe(eng::ClassBuilder<StackData>& c);
};

}  // namespace game
