#pragma once
// Names only run time can resolve: an object found by its tag, which the scene may
// lack or keep inactive at that moment, and a pool index, which the scene's pool
// may not list. The load checks cannot see these, so a miss is warned about where
// it happens, once per run (per current world) for each caller class and name:
// enough to show a scene's gap, without a line per frame or per tower.

#include <string>

namespace eng {
class Component;
class GameObject;
}  // namespace eng

namespace game {

// What a warning names as the caller: its class and its object, `Tower on "Tower 1"`.
std::string CallerName(const eng::Component& caller);

// True the first time `name` misses for `caller`'s class in this run.
bool FirstMiss(const eng::Component& caller, const std::string& name);

// The first active object tagged `tag`, as World::FindWithTag; when there is none,
// warns once, naming the caller and the tag. For a lookup that expects to find;
// a question whose answer may be "none" asks the world directly.
eng::GameObject* FindTagged(const eng::Component& caller, const std::string& tag);

}  // namespace game
