#pragma once
// A control that raises onClick when a finger goes down on it and is lifted over it
// (see EventSystem). Its touch area is every raycast target on its object and
// below it that no other button is nearer to.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/scene/Describe.h"

namespace eng {

class Button : public Component {
public:
    static void Describe(ClassBuilder<Button>& c);
    bool interactable = true;
    Event onClick;
    // Raised instead of onClick when a click lands on the button while it is shown
    // but not interactable, so that the interface can say why nothing happened.
    Event onRefused;

    // Interactable, enabled and on an active object.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
    // Raises onClick if the button is interactable, as a finger's click would;
    // onRefused if it is shown but not interactable.
    bool Click();
};

}  // namespace eng
