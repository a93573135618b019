/*
 * Runs an event's code listeners and its scene bindings. Bindings all go through one process-wide
 * invoker, which has to be installed before the first of them runs; until then each one fails with
 * a logged error.
 */
#include "engine/core/Event.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
BindingInvoker& Invoker() {
    // Local to the function so that it exists on first use, even during static initialisation.
    static BindingInvoker invoker;
    return invoker;
}
}  // namespace

void SetBindingInvoker(BindingInvoker invoker) { Invoker() = std::move(invoker); }

bool InvokeBinding(const Binding& binding) {
    std::string error;
    GameObject* target = binding.target.get();
    std::string where = (target ? target->path() : std::string("<missing object>")) + " " + binding.componentClass +
                        "." + binding.method;
    if (!target) {
        Log::Error("Binding " + where + ": the target object is gone");
        return false;
    }
    if (!Invoker()) {
        Log::Error("Binding " + where + ": no binding invoker is installed");
        return false;
    }
    if (!Invoker()(binding, error)) {
        Log::Error("Binding " + where + ": " + error);
        return false;
    }
    return true;
}

void Event::Invoke() const {
    auto listeners = listeners_;
    for (auto& l : listeners)
        l();
    auto bs = bindings;
    // The result is dropped: a failed binding is logged and the rest still run.
    for (auto& b : bs)
        InvokeBinding(b);
}

}  // namespace eng
