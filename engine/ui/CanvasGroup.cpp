/*
 * Describes the group's single field, alpha, to the class builder.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void CanvasGroup::Describe(ClassBuilder<CanvasGroup>& c) { ENG_FIELDS(c, alpha); }

}  // namespace eng
