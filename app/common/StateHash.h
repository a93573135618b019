#pragma once
// A fingerprint of a running game for determinism checks: two runs with the same
// seed and the same touches must give the same value frame after frame, on every
// compiler and standard library the game is built with. It covers every live scene
// object (name, active flag, local position, rotation and scale) in hierarchy
// order, the five resource counts, the property levels, the tool levels, the wave
// count and the game's clock. Floats enter as their exact bits, so a difference
// of one unit in the last place shows; the order never depends on addresses or on
// a hash map's iteration.

#include <cstdint>

namespace eng {
class World;
}

namespace stackstead {

uint64_t HashGameState(const eng::World& world);

}  // namespace stackstead
