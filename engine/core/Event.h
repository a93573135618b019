#pragma once
// A click or animation event authored in a scene: code listeners plus bindings,
// each naming a target object, a component class, a method and an optional
// argument. Bindings are carried out by the invoker that the scene-file layer
// installs (it knows the bindable methods of every class).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

class GameObject;

struct BindingArgument {
    enum class Kind { None, Bool, Int, Float, String, Enum };
    Kind kind = Kind::None;
    bool b = false;
    int i = 0;  // also the value of an enum argument
    float f = 0;
    std::string s;  // also the name of an enum argument
};

struct Binding {
    Ref<GameObject> target;
    std::string componentClass;
    std::string method;
    BindingArgument argument;
};

// Returns false with `error` set when the binding cannot be carried out.
using BindingInvoker = std::function<bool(const Binding& binding, std::string& error)>;
void SetBindingInvoker(BindingInvoker invoker);
// Logs an error naming the target, class and method when it fails.
bool InvokeBinding(const Binding& binding);

class Event {
public:
    std::vector<Binding> bindings;
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    // Listeners first, then bindings; each over a copy, so that a call may change
    // the event.
    void Invoke() const;
    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace eng
