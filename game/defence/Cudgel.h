#pragma once
// The cudgel enemy: runs on "Cudgel Run", attacks on "Cudgel Attack", rides 4.55 above the
// path, and its pose freezes at death. Only defaults: a template may change any.

#include "engine/scene/Describe.h"
#include "game/defence/PathFollow.h"

namespace game {

class Cudgel : public PathFollow {
public:
    static void Describe(eng::ClassBuilder<Cudgel>& c);
    Cudgel();
};

}  // namespace game
