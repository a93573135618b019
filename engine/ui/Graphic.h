#pragma once
// Something an interface draws: an image or a text label. Its rectangle is the
// RectTransform on the same object. Shown while the component is enabled and its
// object active; only raycast targets take touches.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace eng {

class RectTransform;

class Graphic : public Component {
public:
    static void Describe(ClassBuilder<Graphic>& c);
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
};

}  // namespace eng
