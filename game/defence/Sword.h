#pragma once
// The sword enemy: runs on "Sword Run", attacks on "Sword Attack", rides 4.55 above the
// path, and its pose freezes at death. Only defaults: a template may change any.

#include "engine/scene/Describe.h"
#include "game/defence/PathFollow.h"

namespace game {

class Sword : public PathFollow {
public:
    static void Describe(eng::ClassBuilder<Sword>& c);
    Sword();
};

}  // namespace game
