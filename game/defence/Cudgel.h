#pragma once
// The cudgel enemy: rides 4.55 above the path; at its death the pose freezes.

#include "engine/scene/Describe.h"
#include "game/defence/PathFollow.h"

namespace game {

class Cudgel : public PathFollow {
public:
    static void Describe(eng::ClassBuilder<Cudgel>& c);
    static constexpr float kBodyHeight = 4.55f;
    static inline const std::string kRunTrigger = "Cudgel Run";
    static inline const std::string kAttackFlag = "Cudgel Attack";

    void SetPosition() override;
    void ChangeAnimation() override;
    void Die() override;

protected:
    void OnEnable() override;
};

}  // namespace game
