#pragma once
// How well two colours read against each other, as the web's accessibility
// guidelines measure it: relative luminance of the sRGB colours, and the ratio
// (L1 + 0.05) / (L2 + 0.05) between the lighter and the darker, from 1 (the same)
// to 21 (black on white). Body text wants at least 4.5.

#include "engine/core/Math.h"

namespace eng {

float RelativeLuminance(Color c);
float ContrastRatio(Color a, Color b);
// `top` laid over `under` by its alpha (an opaque result).
Color Over(Color top, Color under);
// Whether a label of this colour is edged in light rather than dark: dark letters
// stand on light rows, and a dark edge there would only thicken them.
bool WantsLightOutline(Color text);
// How a control that cannot be pressed shows its background: drained towards a
// light grey at the same alpha, so that the dark labels on a light row still read
// and light labels keep their dark edge.
Color DisabledColor(Color c);
// The edge colours the interface outlines its letters with.
constexpr Color kDarkOutline{0.09f, 0.07f, 0.12f, 1};
constexpr Color kLightOutline{0.99f, 0.97f, 0.92f, 1};

}  // namespace eng
