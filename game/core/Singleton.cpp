/*
 * Holds the list of reset callbacks that each singleton class adds to when its state is first
 * built, and derives readable class names from type information.
 */
#include "game/core/Singleton.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace game {

namespace {
std::vector<void (*)()>& resets() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

void ResetSingletons() {
    for (auto reset : resets())
        reset();
}

namespace detail {

void RegisterSingletonReset(void (*reset)()) { resets().push_back(reset); }

std::string SimpleClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Drop template arguments, then every enclosing namespace or class.
    if (size_t angle = full.find('<'); angle != std::string::npos) full.erase(angle);
    // Template arguments must be gone by now, or a "::" inside them would match: "a::B<c::D>"
    // becomes "a::B", then "B".
    if (size_t colon = full.rfind("::"); colon != std::string::npos) full.erase(0, colon + 2);
    return full;
}

}  // namespace detail

}  // namespace game
