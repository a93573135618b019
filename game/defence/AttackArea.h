#pragma once
// The village entrance (tag "Village/Entrance"): it hands arriving enemies their
// attack points in list order, and the first enemy to arrive loses the level 3 s
// of real time later, whatever the wave's slow motion and whether or not that
// enemy is killed meanwhile. Later arrivals change nothing.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"
#include "game/defence/IAttackArea.h"

namespace game {

class AttackPoint;

class AttackArea : public eng::Component, public IAttackArea {
public:
    static void Describe(eng::ClassBuilder<AttackArea>& c);
    static constexpr float kFailRealSeconds = 3;

    std::vector<eng::Ref<AttackPoint>> attackPoints;
    bool isEnemyInside = false;

    // Marks the point it returns taken; nullptr once all are (the enemy then
    // attacks where it stands).
    eng::Transform* GetNextPoint() override;

protected:
    void OnTriggerEnter(eng::Collider& other) override;

private:
    eng::Routine Fail();
};

}  // namespace game
