/*
 * Finds a graphic's rectangle on its own object, describes its fields, and carries out a button's
 * click.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace eng {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

// Returns true only after onClick has run; a hidden button raises neither event.
bool Button::Click() {
    if (!IsInteractable()) {
        if (isActiveAndEnabled()) onRefused.Invoke();
        return false;
    }
    onClick.Invoke();
    return true;
}

void Graphic::Describe(ClassBuilder<Graphic>& c) { ENG_FIELDS(c, color, raycastTarget); }

}  // namespace eng
