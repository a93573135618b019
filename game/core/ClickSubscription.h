#pragma once
// A component that handles its own button's clicks subscribes through this, so
// that a scene binding the click to the same handler does not make one tap act
// twice: whichever wires it first, the handler runs once per click.

#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneRegistryLink.h"
#include "engine/ui/Button.h"

namespace game {

// `method` is the handler's bindable name, the one a scene binding would give.
template <class T>
void SubscribeToClick(eng::Button& button, T& self, std::string_view method, void (T::*handler)()) {
    const eng::ComponentRegistry& registry = eng::SceneRegistryLink::Of(self.world());
    // A class no scene can name has no bindings to meet; one that names the wrong
    // method would meet none either, and act twice where the scene binds it.
    if (const eng::ClassInfo* info = registry.ClassOf(self); info && !info->FindMethod(method))
        eng::Log::Error(self.gameObject().path() + ": " + info->name + " has no bindable method \"" +
                        std::string(method) + "\" to subscribe");
    for (const eng::Binding& binding : button.onClick.bindings)
        if (registry.Reaches(binding, self, method)) return;
    eng::Ref<T> ref(&self);
    button.onClick.AddListener([ref, handler] {
        if (T* t = ref.get()) (t->*handler)();
    });
}

}  // namespace game
