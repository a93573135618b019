/*
 * Describes a button's fields and its Click method to the ClassBuilder.
 */
#include "engine/ui/Button.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void Button::Describe(ClassBuilder<Button>& c) {
    ENG_FIELDS(c, interactable, onClick, onRefused);
    ENG_METHODS(c, Click);
}

}  // namespace eng
