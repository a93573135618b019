#pragma once
// The ogre: rides 9.1 above the path; its death plays an animation that moves the
// body, shakes the camera 1.27 s after the lethal hit and sinks the whole enemy.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"
#include "game/defence/PathFollow.h"

namespace game {

class Ogre : public PathFollow {
public:
    static void Describe(eng::ClassBuilder<Ogre>& c);
    static constexpr float kBodyHeight = 9.1f;
    static constexpr float kShakeAfter = 1.27f;  // seconds of game time
    static inline const std::string kRunTrigger = "Cudgel Run";
    static inline const std::string kAttackFlag = "Cudgel Attack";
    static inline const std::string kDieTrigger = "Die";

    eng::Ref<eng::GameObject> cam;
    float dieOffsetY = 4;
    float dieOffsetDuration = 2;
    float delay = 2;

    void SetPosition() override;
    void ChangeAnimation() override;
    void Die() override;

protected:
    void OnEnable() override;

private:
    eng::Routine DeathRoutine();
};

}  // namespace game
