/*
 * Describes an image's own fields on top of those inherited from Graphic.
 */
#include "engine/ui/Image.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void Image::Describe(ClassBuilder<Image>& c) {
    c.Inherits<Graphic>();
    ENG_FIELDS(c, sprite, type, fillMethod, fillAmount, fillClockwise, fillOrigin, preserveAspect);
}

}  // namespace eng
