/*
 * Describes a label's own fields on top of those inherited from Graphic.
 */
#include "engine/ui/Text.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void Text::Describe(ClassBuilder<Text>& c) {
    c.Inherits<Graphic>();
    ENG_FIELDS(c, text, font, fontSize, alignment);
}

}  // namespace eng
