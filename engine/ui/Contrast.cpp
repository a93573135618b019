#include "engine/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
float Linear(float channel) {
    float c = std::clamp(channel, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float RelativeLuminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

float ContrastRatio(Color a, Color b) {
    float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Over(Color top, Color under) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

Color DisabledColor(Color c) {
    Color grey = Color::Lerp(c, {0.74f, 0.74f, 0.76f, c.a}, 0.6f);
    grey.a = c.a;
    return grey;
}

// The edge goes on the side of mid-grey away from the letters: the lighter the
// letters, the darker their edge.
bool WantsLightOutline(Color text) { return ContrastRatio(text, kLightOutline) > ContrastRatio(text, kDarkOutline); }

}  // namespace eng
