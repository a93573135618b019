#pragma once
// Fades a part of the interface as one: every graphic on this object and below it
// is drawn with its alpha times `alpha` (times that of any group above). Touches
// are not affected.

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace eng {

class CanvasGroup : public Component {
public:
    static void Describe(ClassBuilder<CanvasGroup>& c);
    float alpha = 1;  // 0 hides, 1 as drawn; values outside are read as the nearest end
};

}  // namespace eng
