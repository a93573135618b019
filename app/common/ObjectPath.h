#pragma once
// Where a path of names ("Village/Property 0/Builder Zone") stops matching the
// objects, for errors that must say what broke rather than only that something
// did: the deepest object the path still reaches and the name under it that is
// not there. Inactive objects count, as they do for the console and the loader.

#include <string>
#include <string_view>

namespace eng {
class GameObject;
class World;
}  // namespace eng

namespace stackstead {

class ObjectPath {
public:
    // The object at `path` below `from` (`path` does not name `from` itself), or
    // nullptr with `missing` saying where it stops.
    static const eng::GameObject* Below(const eng::GameObject& from, std::string_view path, std::string& missing);
    // The object at `path` from the world's roots, or nullptr with `missing`
    // ("\"Village\" has no child \"Propery 0\"", or "no root object \"Vilage\"").
    static const eng::GameObject* In(const eng::World& world, std::string_view path, std::string& missing);
};

}  // namespace stackstead
