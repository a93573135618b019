/*
 * Reports a failed lookup by caller and name, at most once per run. A static set of class and name
 * pairs remembers what has been reported, and a reset hook registered at static initialisation
 * empties it.
 */
#include "game/core/MissWarnings.h"

#include <set>
#include <typeinfo>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/Singleton.h"

namespace game {

namespace {

std::set<std::pair<std::string, std::string>>& Warned() {
    static std::set<std::pair<std::string, std::string>> warned;
    return warned;
}

// A new current world is a new run: its misses are news again.
const bool kClearsWithTheRun = [] {
    detail::RegisterSingletonReset([] { Warned().clear(); });
    return true;
}();

}  // namespace

std::string CallerName(const eng::Component& caller) {
    return detail::SimpleClassName(typeid(caller)) + " on \"" + caller.gameObject().name + "\"";
}

bool FirstMiss(const eng::Component& caller, const std::string& name) {
    (void)kClearsWithTheRun;
    // Only the class is part of the key, so two objects of one class share a single warning.
    return Warned().emplace(detail::SimpleClassName(typeid(caller)), name).second;
}

eng::GameObject* FindTagged(const eng::Component& caller, const std::string& tag) {
    eng::GameObject* found = caller.world().FindWithTag(tag);
    // The "tag " prefix keeps a tag apart from a like-named miss of another kind.
    if (!found && FirstMiss(caller, "tag " + tag))
        eng::Log::Warning(CallerName(caller) + " found no active object tagged \"" + tag + "\" (warned once)");
    return found;
}

}  // namespace game
