/*
 * Walks slash-separated names down the object hierarchy, one name per level. In picks the first
 * live root with the first name and hands the rest to Below, which goes from child to child and
 * keeps the part already matched, so that a miss can quote it. Both write `missing` only when they
 * return nullptr.
 */
#include "app/common/ObjectPath.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace stackstead {

namespace {

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The live child of `at` named `name`, first in order, as the loader resolves it.
const eng::GameObject* ChildNamed(const eng::Transform& at, std::string_view name) {
    for (const eng::Transform* c : at.children())
        if (!c->gameObject().isDestroyed() && c->gameObject().name == name) return &c->gameObject();
    return nullptr;
}

}  // namespace

const eng::GameObject* ObjectPath::Below(const eng::GameObject& from, std::string_view path, std::string& missing) {
    const eng::GameObject* at = &from;
    std::string reached = from.name;
    // An empty path gives `from` itself, so a trailing slash adds nothing: "A/" ends at A. A
    // doubled slash looks for a child with an empty name.
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // Without a slash, `slash` is npos and substr takes all that is left.
        const std::string_view head = path.substr(0, slash);
        const eng::GameObject* next = ChildNamed(at->transform, head);
        if (!next) {
            missing = Quoted(reached) + " has no child " + Quoted(head);
            return nullptr;
        }
        at = next;
        reached += "/" + std::string(head);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at;
}

const eng::GameObject* ObjectPath::In(const eng::World& world, std::string_view path, std::string& missing) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (const eng::Transform* r : world.roots()) {
        const eng::GameObject& root = r->gameObject();
        if (root.isDestroyed() || root.name != head) continue;
        if (slash == std::string_view::npos) return &root;
        const eng::GameObject* found = Below(root, path.substr(slash + 1), missing);
        // Paths take the first root of a name, as the loader does: no second try.
        return found;
    }
    missing = "no root object " + Quoted(head);
    return nullptr;
}

}  // namespace stackstead
