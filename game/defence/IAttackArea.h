#pragma once
// What an enemy asks of the village entrance it reaches: the next free attack
// point, marked taken by the asking. The entrance's component implements it.

namespace eng {
class Transform;
}

namespace game {

class IAttackArea {
public:
    virtual ~IAttackArea() = default;
    // nullptr once every point is taken.
    virtual eng::Transform* GetNextPoint() = 0;
};

}  // namespace game
