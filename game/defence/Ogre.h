#pragma once
// The ogre: runs on "Cudgel Run", attacks on "Cudgel Attack", rides 9.1 above the
// path; its death plays `dieTrigger`'s animation, which moves the body, shakes the
// camera 1.27 s after the lethal hit and sinks the whole enemy.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"
#include "game/defence/PathFollow.h"

namespace game {

class Ogre : public PathFollow {
public:
    static void Describe(eng::ClassBuilder<Ogre>& c);
    static constexpr float kShakeAfter = 1.27f;  // seconds of game time
    Ogre();

    eng::Ref<eng::GameObject> cam;
    std::string dieTrigger = "Die";  // a trigger of the parent's controller
    float dieOffsetY = 4;
    float dieOffsetDuration = 2;
    float delay = 2;

    void Die() override;

protected:
    void OnEnable() override;

private:
    eng::Routine DeathRoutine();
};

}  // namespace game
