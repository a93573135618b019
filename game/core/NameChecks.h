#pragma once
// Load checks for the names game code spells against what a scene authors: the
// animator parameters and states a component drives, an object it finds by name.
// Each reports through the loader's LoadCheck, so that a scene or template whose
// data lacks the name fails to load naming the file, the object and the field,
// instead of the step doing nothing at run time.

#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

// Each needs the animator the component will drive (nullptr: none, nothing to check).
inline void CheckParameter(eng::LoadCheck& check, const eng::Animator* animator, const std::string& name,
                           eng::AnimatorParameterType type, const std::string& field = "animator") {
    const eng::AnimatorController* controller = animator ? animator->controller().get() : nullptr;
    if (!controller) return;
    if (std::string why = controller->LacksParameter(name, type); !why.empty()) check.Fail(field, why);
}

inline void CheckState(eng::LoadCheck& check, const eng::Animator* animator, const std::string& state, int layer,
                       const std::string& field = "animator") {
    const eng::AnimatorController* controller = animator ? animator->controller().get() : nullptr;
    if (!controller) return;
    if (std::string why = controller->LacksState(state, layer); !why.empty()) check.Fail(field, why);
}

inline void CheckLayer(eng::LoadCheck& check, const eng::Animator* animator, int layer,
                       const std::string& field = "animator") {
    const eng::AnimatorController* controller = animator ? animator->controller().get() : nullptr;
    if (!controller || layer < static_cast<int>(controller->layers.size())) return;
    check.Fail(field, "controller \"" + controller->name + "\" has no layer " + std::to_string(layer));
}

// A reference the component fills from the object of that name when the file
// leaves it unset: the object must be in the file and carry the component.
template <class T>
void CheckNamed(eng::LoadCheck& check, bool set, const std::string& field, const std::string& name) {
    if (set) return;
    const eng::GameObject* go = check.FindByName(name);
    if (!go)
        check.Fail(field, "unset, and no object is named \"" + name + "\" to take it from");
    else if (!go->GetComponent<T>())
        check.Fail(field, "unset, and \"" + go->path() + "\" has no component of the field's type");
}

}  // namespace game
