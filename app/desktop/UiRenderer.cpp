#include "app/desktop/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRoster.h"

namespace stackstead {

namespace {

// Sibling indices from the top level down: objects compare in hierarchy order as
// these compare.
std::vector<int> HierarchyKey(const eng::GameObject& object) {
    std::vector<int> key;
    for (const eng::Transform* t = &object.transform; t; t = t->parent())
        key.push_back(t->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aBox;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vBox;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vBox = aBox;
    gl_Position = uTransform * vec4(aPosition, 0.0, 1.0);
}
)";
// Rounded boxes and their shadows are distances to the box's edge (negative
// inside) in the rectangle's own units, smoothed over one pixel whatever the scale.
const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vBox;
uniform sampler2D uFont;
out vec4 fragColor;
float Box(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - (halfSize - vec2(radius));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
void main() {
    float kind = vShape.x;
    float alpha = 1.0;
    vec3 rgb = vColor.rgb;
    if (kind > 0.5 && kind < 1.5) {
        float fill = texture(uFont, vUv).r;
        alpha = fill;
        if (vShape.z > 0.0) {
            // The outline: the glyph's coverage spread over a ring of taps, each
            // kept inside this glyph's own cell of the atlas (vBox) so that no tap
            // reaches the neighbour packed beside it.
            float o = fill;
            for (int i = 0; i < 8; ++i) {
                float a = float(i) * 0.7853982;
                vec2 d = vec2(cos(a), sin(a)) * vShape.z;
                o = max(o, texture(uFont, clamp(vUv + d, vBox.xy, vBox.zw)).r);
                o = max(o, texture(uFont, clamp(vUv + d * 0.5, vBox.xy, vBox.zw)).r);
            }
            alpha = max(o * 0.9, fill);
            vec3 edge = vShape.w > 0.5 ? vec3(0.99, 0.97, 0.92) : vec3(0.09, 0.07, 0.12);  // kLightOutline, kDarkOutline
            rgb = mix(edge, vColor.rgb, fill / max(alpha, 0.001));
        }
    } else if (kind > 3.5) {
        vec2 size = vBox.xy;
        float soft = kind > 4.5 ? vBox.w : 0.0;
        vec2 p = (vUv - 0.5) * (size + vec2(2.0 * soft));
        float d = Box(p, size * 0.5, min(vBox.z, min(size.x, size.y) * 0.5));
        if (kind < 4.5) {
            alpha = clamp(0.5 - d / max(fwidth(d), 0.0001), 0.0, 1.0);
            // A darker lip along the bottom, as a pressable key has.
            if (p.y + size.y * 0.5 < vBox.w) rgb *= 0.78;
        } else {
            alpha = 1.0 - smoothstep(-soft, soft, d);
        }
    } else if (kind > 1.5) {
        vec2 p = vUv * 2.0 - 1.0;
        float d = length(p);
        if (kind < 2.5) {
            alpha = clamp((1.0 - d) * 40.0, 0.0, 1.0);
        } else {
            alpha = clamp((1.0 - d) * 40.0, 0.0, 1.0) * clamp((d - 0.78) * 40.0, 0.0, 1.0);
        }
    }
    if (vShape.y < 0.9999 && kind != 1.0) {
        // Radial fill: the angle from the origin side, turning the chosen way.
        vec2 p = vUv - 0.5;
        float a = atan(p.x, -p.y);  // 0 at the bottom, rising clockwise as seen on screen
        a -= vShape.z * 1.5707963;
        if (vShape.w < 0.5) a = -a;
        float f = fract(a / 6.2831853 + 1.0);
        if (f > vShape.y) discard;
    }
    fragColor = vec4(rgb, vColor.a * alpha);
    if (fragColor.a <= 0.0) discard;
}
)";

// Screen pixels (y up) to clip space.
eng::Mat4 PixelsToClip(eng::Vec2 screen) {
    // Pixel 0 lands on -1 and the full width on 1: on a screen 1080 wide, x = 540 gives 2 * 540 /
    // 1080 - 1 = 0.
    eng::Mat4 m;
    m(0, 0) = 2 / screen.x;
    m(1, 1) = 2 / screen.y;
    m(0, 3) = -1;
    m(1, 3) = -1;
    return m;
}
}  // namespace

// Breaks greedily: words join the line while it still fits, and the one that would overflow starts
// the next. A word wider than the limit is not split but gets a line of its own. Empty text gives
// one empty line, so the result is never empty.
std::vector<std::string> WrapText(const FontAtlas& font, const std::string& text, float pixels, float width) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Reaching the end position itself is allowed, so that a text ending in a newline yields a
    // last empty line: "a\n" gives "a" and "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string line;
        size_t i = 0;
        while (i <= para.size()) {
            size_t space = para.find(' ', i);
            std::string word = para.substr(i, space == std::string::npos ? std::string::npos : space - i);
            std::string tried = line.empty() ? word : line + " " + word;
            // An empty line takes its word unmeasured; otherwise a word that is too wide would
            // push out an empty line before it.
            if (!line.empty() && font.LineWidth(tried, pixels) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tried;
            }
            if (space == std::string::npos) break;
            i = space + 1;
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// Deletes GL objects, so the context that made them must still be current.
UiRenderer::~UiRenderer() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
}

bool UiRenderer::Init(const std::string& fontPath, std::string& error) {
    if (!font_.Load(fontPath, error)) return false;
    if (!program_.Build("interface", kUiVertex, kUiFragment, error)) return false;
    // Looked up once: a linked program's locations stand.
    fontUniform_ = program_.Uniform("uFont");
    transformUniform_ = program_.Uniform("uTransform");
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kBitmapSize, FontAtlas::kBitmapSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.bitmap().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, kind)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, boxWidth)));
    glBindVertexArray(0);
    return true;
}

void UiRenderer::Quad(eng::Rect r, eng::Color c, float kind, float u0, float v0, float u1, float v1, BoxShape box) {
    const Vertex a{r.x,       r.y,        u0,         v0,       c.r,         c.g,
                   c.b,       c.a,        kind,       fill_,    fillOrigin_, fillClockwise_,
                   box.width, box.height, box.radius, box.extra};
    // Two triangles, a b d and a d e, written in place.
    const size_t at = vertices_.size();
    vertices_.resize(at + 6, a);
    Vertex* v = vertices_.data() + at;
    v[1].x = v[2].x = r.x + r.width;
    v[1].u = v[2].u = u1;
    v[2].y = v[4].y = v[5].y = r.y + r.height;
    v[2].v = v[4].v = v[5].v = v1;
    v[4].x = v[2].x;
    v[4].u = u1;
}

// Writes kind 0 and a fill of 1 itself, so triangles ignore a radial fill that is in force for
// quads.
void UiRenderer::Triangle(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color k) {
    for (eng::Vec2 p : {a, b, c})
        vertices_.push_back({p.x, p.y, 0, 0, k.r, k.g, k.b, k.a, 0, 1, 0, 1, 0, 0, 0, 0});
}

void UiRenderer::Bar(eng::Vec2 from, eng::Vec2 to, float thickness, eng::Color color) {
    eng::Vec2 d = to - from;
    float len = d.Length();
    // A bar without length has no direction, and the division below would be by zero.
    if (len <= 0) return;
    // Half the thickness, at right angles to the bar: from (0, 0) to (10, 0) with thickness 2 this
    // is (0, 1), so the corners lie at y = -1 and y = 1.
    eng::Vec2 n{-d.y / len * thickness * 0.5f, d.x / len * thickness * 0.5f};
    Triangle(from - n, to - n, to + n, color);
    Triangle(from - n, to + n, from + n, color);
}

void UiRenderer::DrawIcon(const std::string& sprite, eng::Rect rect, eng::Color color) {
    // Icons keep their aspect: a square in the middle of the rectangle.
    float s = std::min(rect.width, rect.height);
    eng::Vec2 c = rect.center();
    eng::Rect sq{c.x - s * 0.5f, c.y - s * 0.5f, s, s};
    auto at = [&](float fx, float fy) { return eng::Vec2{sq.x + fx * s, sq.y + fy * s}; };
    bool off = sprite.size() > 3 && sprite.compare(sprite.size() - 3, 3, "Off") == 0;
    if (sprite.rfind("Sound", 0) == 0) {
        Quad({sq.x + 0.22f * s, sq.y + 0.38f * s, 0.16f * s, 0.24f * s}, color, 0);
        Triangle(at(0.36f, 0.38f), at(0.56f, 0.2f), at(0.56f, 0.8f), color);
        Triangle(at(0.36f, 0.38f), at(0.56f, 0.8f), at(0.36f, 0.62f), color);
        if (!off) {
            Bar(at(0.66f, 0.38f), at(0.66f, 0.62f), 0.06f * s, color);
            Bar(at(0.76f, 0.3f), at(0.76f, 0.7f), 0.06f * s, color);
        }
    } else if (sprite.rfind("Haptic", 0) == 0) {
        float t = 0.06f * s;
        Bar(at(0.36f, 0.2f), at(0.64f, 0.2f), t, color);
        Bar(at(0.36f, 0.8f), at(0.64f, 0.8f), t, color);
        Bar(at(0.36f, 0.2f), at(0.36f, 0.8f), t, color);
        Bar(at(0.64f, 0.2f), at(0.64f, 0.8f), t, color);
        if (!off) {
            Bar(at(0.22f, 0.4f), at(0.22f, 0.6f), t, color);
            Bar(at(0.78f, 0.4f), at(0.78f, 0.6f), t, color);
        }
    } else if (DrawResourceIcon(sprite, sq, color)) {
        return;
    } else if (sprite == "JoystickRing") {
        // A dark rim inside and out, so that the ring reads on sand as on grass.
        eng::Color rim{0.08f, 0.09f, 0.12f, color.a * 0.55f};
        float grow = s * 0.03f;
        Quad({sq.x - grow, sq.y - grow, s + 2 * grow, s + 2 * grow}, rim, 3);
        Quad({sq.x + grow, sq.y + grow, s - 2 * grow, s - 2 * grow}, color, 3);
        return;
    } else if (sprite == "JoystickKnob") {
        eng::Color rim{0.08f, 0.09f, 0.12f, color.a * 0.5f};
        Quad(sq, rim, 2);
        float in = s * 0.06f;
        Quad({sq.x + in, sq.y + in, s - 2 * in, s - 2 * in}, color, 2);
        return;
    } else if (sprite == "Ring") {
        Quad(sq, color, 3);
        return;
    } else if (sprite == "Disc") {
        Quad(sq, color, 2);
        return;
    } else if (sprite == "Sparkle") {
        // A four-pointed star with a small one beside it.
        auto star = [&](float cx, float cy, float r, float w) {
            Triangle(at(cx, cy + r), at(cx - w, cy), at(cx + w, cy), color);
            Triangle(at(cx, cy - r), at(cx + w, cy), at(cx - w, cy), color);
            Triangle(at(cx - r, cy), at(cx, cy - w), at(cx, cy + w), color);
            Triangle(at(cx + r, cy), at(cx, cy + w), at(cx, cy - w), color);
        };
        star(0.42f, 0.55f, 0.4f, 0.09f);
        star(0.78f, 0.22f, 0.18f, 0.05f);
        return;
    } else {
        Quad(rect, color, 0);
        return;
    }
    if (off) {
        eng::Color red{0.85f, 0.2f, 0.2f, color.a};
        Bar(at(0.2f, 0.2f), at(0.8f, 0.8f), 0.08f * s, red);
        Bar(at(0.2f, 0.8f), at(0.8f, 0.2f), 0.08f * s, red);
    }
}

bool UiRenderer::DrawResourceIcon(const std::string& sprite, eng::Rect sq, eng::Color color) {
    // Chunky shapes with a dark edge and a light top, so that each reads at a glance
    // at thumb size: a log with its cut end, a boulder, an ingot, a coin, a gem.
    float s = sq.width;
    auto at = [&](float fx, float fy) { return eng::Vec2{sq.x + fx * s, sq.y + fy * s}; };
    auto box = [&](float x, float y, float w, float h, float radius, eng::Color c) {
        eng::Rect r{sq.x + x * s, sq.y + y * s, w * s, h * s};
        Quad(r, c, 4, 0, 0, 1, 1, {r.width, r.height, radius * s, 0});
    };
    auto disc = [&](float cx, float cy, float d, eng::Color c, float kind = 2) {
        Quad({sq.x + (cx - d / 2) * s, sq.y + (cy - d / 2) * s, d * s, d * s}, c, kind);
    };
    eng::Color edge{color.r * 0.45f, color.g * 0.45f, color.b * 0.45f, color.a};
    eng::Color light = eng::Color::Lerp(color, {1, 1, 1, color.a}, 0.45f);
    light.a = color.a;
    if (sprite == "Log") {
        box(0.06f, 0.24f, 0.84f, 0.52f, 0.2f, edge);
        box(0.1f, 0.28f, 0.76f, 0.44f, 0.17f, color);
        box(0.16f, 0.56f, 0.56f, 0.08f, 0.04f, light);
        disc(0.76f, 0.5f, 0.46f, edge);
        disc(0.76f, 0.5f, 0.38f, eng::Color::Lerp(light, {1, 0.9f, 0.7f, color.a}, 0.5f));
        disc(0.76f, 0.5f, 0.2f, edge, 3);
    } else if (sprite == "Stone") {
        box(0.1f, 0.14f, 0.8f, 0.66f, 0.3f, edge);
        box(0.14f, 0.18f, 0.72f, 0.58f, 0.27f, color);
        disc(0.36f, 0.6f, 0.2f, light);
    } else if (sprite == "Iron") {
        Triangle(at(0.04f, 0.2f), at(0.96f, 0.2f), at(0.8f, 0.72f), edge);
        Triangle(at(0.04f, 0.2f), at(0.8f, 0.72f), at(0.2f, 0.72f), edge);
        Triangle(at(0.1f, 0.25f), at(0.9f, 0.25f), at(0.76f, 0.66f), color);
        Triangle(at(0.1f, 0.25f), at(0.76f, 0.66f), at(0.24f, 0.66f), color);
        box(0.26f, 0.56f, 0.48f, 0.07f, 0.03f, light);
    } else if (sprite == "Coin") {
        disc(0.5f, 0.5f, 0.86f, edge);
        disc(0.5f, 0.5f, 0.76f, color);
        disc(0.5f, 0.5f, 0.56f, light, 3);
        box(0.44f, 0.32f, 0.12f, 0.36f, 0.05f, edge);
    } else if (sprite == "Skull") {
        disc(0.5f, 0.56f, 0.76f, edge);
        disc(0.5f, 0.56f, 0.68f, color);
        box(0.3f, 0.1f, 0.4f, 0.3f, 0.06f, edge);
        box(0.33f, 0.13f, 0.34f, 0.26f, 0.05f, color);
        disc(0.37f, 0.55f, 0.2f, edge);
        disc(0.63f, 0.55f, 0.2f, edge);
        Triangle(at(0.5f, 0.44f), at(0.45f, 0.34f), at(0.55f, 0.34f), edge);
        box(0.44f, 0.1f, 0.03f, 0.12f, 0.01f, edge);
        box(0.53f, 0.1f, 0.03f, 0.12f, 0.01f, edge);
    } else if (sprite == "Backpack") {
        box(0.16f, 0.08f, 0.68f, 0.78f, 0.16f, edge);
        box(0.2f, 0.12f, 0.6f, 0.7f, 0.14f, color);
        box(0.2f, 0.5f, 0.6f, 0.32f, 0.12f, light);
        box(0.42f, 0.44f, 0.16f, 0.14f, 0.04f, edge);
        box(0.36f, 0.84f, 0.28f, 0.1f, 0.05f, edge);
    } else if (sprite == "Gem") {
        eng::Vec2 top = at(0.5f, 0.9f), left = at(0.1f, 0.58f), right = at(0.9f, 0.58f), bottom = at(0.5f, 0.08f);
        Triangle(left, bottom, right, edge);
        Triangle(left, right, top, edge);
        Triangle(at(0.18f, 0.58f), at(0.5f, 0.16f), at(0.82f, 0.58f), color);
        Triangle(at(0.18f, 0.6f), at(0.82f, 0.6f), at(0.5f, 0.82f), light);
    } else {
        return false;
    }
    return true;
}

// A straight fill shortens the rectangle, while a radial one keeps it and has the shader discard
// what lies beyond the angle. An image that is not of the filled type counts as full whatever its
// fill amount says.
void UiRenderer::DrawImage(const eng::Image& image, eng::Rect rect, eng::Color color) {
    float amount = image.type == eng::ImageType::Filled ? image.clampedFillAmount() : 1.0f;
    if (amount <= 0) return;
    if (amount < 1 && image.fillMethod == eng::FillMethod::Horizontal) {
        float w = rect.width * amount;
        // Origin 1 keeps the right end: a width of 200 at a quarter becomes 50, starting 150
        // further along. In the vertical case it keeps the top, as y runs up.
        if (image.fillOrigin == 1) rect.x += rect.width - w;
        rect.width = w;
    } else if (amount < 1 && image.fillMethod == eng::FillMethod::Vertical) {
        float h = rect.height * amount;
        if (image.fillOrigin == 1) rect.y += rect.height - h;
        rect.height = h;
    } else if (amount < 1) {
        fill_ = amount;
        // Masked to 0 to 3, since the shader turns the starting side by a quarter turn for each
        // step.
        fillOrigin_ = static_cast<float>(image.fillOrigin & 3);
        fillClockwise_ = image.fillClockwise ? 1.0f : 0.0f;
    }
    bool button = image.sprite == "Button";
    if (image.sprite.empty() || button) {
        // Panels and buttons are rounded; a backdrop over the whole screen is not.
        float side = std::min(rect.width, rect.height);
        bool backdrop = rect.width >= screen_.x * 0.95f && rect.height >= screen_.y * 0.95f;
        // The radius is 22% of the shorter side up to a cap: at unit scale 1 a side of 100 gives
        // 22, and a side of 300 gives 28 instead of 66.
        BoxShape box{rect.width, rect.height, backdrop ? 0 : std::min(side * 0.22f, 28 * unitScale_), 0};
        if (button) box.extra = std::min(rect.height * 0.1f, 6 * unitScale_);
        // A soft shadow under what stands on the screen, where it is solid enough to cast one.
        if (!backdrop && color.a >= 0.9f && amount >= 1 && !worldCanvas_) {
            float soft = std::max(2.0f, side * 0.06f), drop = std::max(1.5f, side * 0.05f);
            // Larger than the box by the blur on every side, since the fade runs that far outside
            // the edge, and moved down by the drop. For a side of 100 the blur is 6 and the drop
            // 5. The shader adds twice the blur to the box's size to recover positions, so this
            // growth and the value passed below must agree.
            eng::Rect shadow{rect.x - soft, rect.y - drop - soft, rect.width + 2 * soft, rect.height + 2 * soft};
            Quad(shadow, {0.05f, 0.05f, 0.12f, 0.28f * color.a}, 5, 0, 0, 1, 1,
                 {rect.width, rect.height, box.radius, soft});
        }
        Quad(rect, color, 4, 0, 0, 1, 1, box);
    } else
        DrawIcon(image.sprite, rect, color);
    // Back to full, or the quads of the next element would be cut as well. The origin and
    // direction can stay, as the shader ignores them at a full fill.
    fill_ = 1;
}

void UiRenderer::DrawText(const eng::Text& text, eng::Rect rect, eng::Color color, float pixels) {
    if (text.text.empty() || pixels <= 0) return;
    const TextKey key{rect,  color,       pixels,         unitScale_,
                      fill_, fillOrigin_, fillClockwise_, static_cast<float>(text.alignment)};
    TextLayout& kept = textLayouts_[&text];
    kept.frame = frame_;
    // Most labels read the same from frame to frame: their glyphs are laid out again
    // only when what they are made from changed (compared bit for bit, so the
    // vertices are the very ones a new layout would give).
    if (kept.made && std::memcmp(&kept.key, &key, sizeof key) == 0 && kept.text == text.text) {
        vertices_.insert(vertices_.end(), kept.vertices.begin(), kept.vertices.end());
        return;
    }
    const size_t first = vertices_.size();
    std::vector<std::string> lines = WrapText(font_, text.text, pixels, rect.width);
    float lineHeight = pixels * 1.15f;
    float block = lineHeight * static_cast<float>(lines.size());
    int a = static_cast<int>(text.alignment);
    int column = a % 3, row = a / 3;  // row 0 upper, 1 middle, 2 lower
    float top = row == 0 ? rect.y + rect.height : row == 1 ? rect.center().y + block * 0.5f : rect.y + block;
    // The line box holds ascent and descent; centre the glyphs within it.
    float pad = (lineHeight - (font_.Ascent(pixels) + font_.Descent(pixels))) * 0.5f;
    // Outlined in baked texels: about a fifteenth of the letters' height, and none on
    // type too small to carry one.
    float outline = pixels >= 11 * unitScale_ ? static_cast<float>(FontAtlas::kPadding - 1) : 0.0f;
    // Dark letters (on a light row) get a light edge, light ones a dark edge. A label
    // moving across the screen keeps its colour: the shade is worked out once for it.
    if (!kept.shaded || std::memcmp(&kept.shadeOf, &color, sizeof color) != 0) {
        kept.shaded = true;
        kept.shadeOf = color;
        kept.lightOutline = eng::WantsLightOutline(color);
    }
    const bool light = kept.lightOutline;
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = font_.LineWidth(lines[i], pixels);
        float x = column == 0 ? rect.x : column == 1 ? rect.center().x - w * 0.5f : rect.x + rect.width - w;
        float baseline = top - lineHeight * static_cast<float>(i) - pad - font_.Ascent(pixels);
        font_.LayOutLine(lines[i], x, baseline, pixels, [&](const GlyphQuad& q) {
            // The bitmap's rows run down, screen y runs up. The quad grows by the
            // outline on every side, into the atlas's padding, and the outline's
            // taps reach a little less far than that, so it fades out inside the quad.
            float m = outline * pixels / FontAtlas::kBakedPixels, t = outline / FontAtlas::kBitmapSize;
            size_t at = vertices_.size();
            Quad({q.x0 - m, q.y0 - m, q.x1 - q.x0 + 2 * m, q.y1 - q.y0 + 2 * m}, color, 1, q.s0 - t, q.t1 + t, q.s1 + t,
                 q.t0 - t, {q.s0 - t, q.t0 - t, q.s1 + t, q.t1 + t});
            for (size_t v = at; v < vertices_.size(); ++v) {
                vertices_[v].origin = t * 0.9f;
                vertices_[v].clockwise = light ? 1.0f : 0.0f;
            }
        });
    }
    kept.made = true;
    kept.key = key;
    kept.text = text.text;
    kept.vertices.assign(vertices_.begin() + static_cast<std::ptrdiff_t>(first), vertices_.end());
}

void UiRenderer::AddElements(eng::Transform& t, eng::Vec2 screen, const eng::Transform* worldCanvas) {
    eng::GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    worldCanvas_ = worldCanvas != nullptr;
    // One look through the object's components for what an element is made of: the
    // first of each kind, as GetComponent finds it, and its images and labels in
    // order (drawn before the children are visited, so one list serves every level).
    eng::CanvasGroup* group = nullptr;
    eng::RectTransform* rt = nullptr;
    eng::Button* button = nullptr;
    elementImages_.clear();
    elementTexts_.clear();
    for (const auto& c : go.components()) {
        if (c->isDestroyed()) continue;
        const uint8_t parts = PartsOf(*c);
        if (!parts) continue;
        if (!group && (parts & kGroup)) group = c->As<eng::CanvasGroup>();
        if (!rt && (parts & kRect)) rt = c->As<eng::RectTransform>();
        if (!button && (parts & kButton)) button = c->As<eng::Button>();
        if (parts & kImage)
            elementImages_.push_back(c->As<eng::Image>());
        else if (parts & kText)
            elementTexts_.push_back(c->As<eng::Text>());
    }
    const float groupAlpha = groupAlpha_;
    if (group && group->enabled()) groupAlpha_ *= eng::Clamp01(group->alpha);
    if (groupAlpha_ <= 0) {
        groupAlpha_ = groupAlpha;
        return;
    }
    if (rt && (!elementImages_.empty() || !elementTexts_.empty())) {
        float unitsPerFontUnit = std::fabs(t.lossyScale().y);
        // The canvas was laid out just before its elements are added: each element's
        // rectangle is where that layout left it. Its corners go into the world
        // canvas's own plane, in its units (the draw's transform puts that plane in
        // the scene), or onto the screen.
        const eng::Rect local = rt->laidOutRect();
        const eng::Vec2 lo = local.min(), hi = local.max();
        if (worldCanvas) {
            float canvasScale = std::fabs(worldCanvas->lossyScale().y);
            unitsPerFontUnit = canvasScale > 0 ? unitsPerFontUnit / canvasScale : 0;
        }
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        const eng::Mat4& m = t.localToWorld();
        for (eng::Vec2 c : {lo, eng::Vec2{lo.x, hi.y}, hi, eng::Vec2{hi.x, lo.y}}) {
            // TransformPoint's own sums, term for term (z = 0 included, for the same bits).
            const float z = 0;
            eng::Vec3 p{m(0, 0) * c.x + m(0, 1) * c.y + m(0, 2) * z + m(0, 3),
                        m(1, 0) * c.x + m(1, 1) * c.y + m(1, 2) * z + m(1, 3),
                        m(2, 0) * c.x + m(2, 1) * c.y + m(2, 2) * z + m(2, 3)};
            if (worldCanvas) p = worldToCanvas_.MultiplyPoint3x4(p);
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        const eng::Rect rect{minX, minY, maxX - minX, maxY - minY};
        // A control that cannot be pressed shows greyed out, its labels as they are.
        const bool disabled = button && !button->interactable;
        auto faded = [&](eng::Color c) {
            c.a *= groupAlpha_;
            return c;
        };
        // Images under labels, each in the order the object holds them.
        for (eng::Image* image : elementImages_)
            if (image->isActiveAndEnabled())
                DrawImage(*image, rect, faded(disabled ? eng::DisabledColor(image->color) : image->color));
        for (eng::Text* text : elementTexts_)
            if (text->isActiveAndEnabled())
                DrawText(*text, rect, faded(text->color), static_cast<float>(text->fontSize) * unitsPerFontUnit);
    }
    for (eng::Transform* child : t.children())
        AddElements(*child, screen, worldCanvas);
    groupAlpha_ = groupAlpha;
}

uint8_t UiRenderer::LearnParts(eng::Component& c) {
    // What a class is is fixed: asked once per class, not per component and frame.
    const uint32_t id = c.classId();
    if (id >= partsByClass_.size()) partsByClass_.resize(id + 1, kUnknown);
    return partsByClass_[id] =
               static_cast<uint8_t>((c.As<eng::CanvasGroup>() ? kGroup : 0) | (c.As<eng::RectTransform>() ? kRect : 0) |
                                    (c.As<eng::Button>() ? kButton : 0) | (c.As<eng::Image>() ? kImage : 0) |
                                    (c.As<eng::Text>() ? kText : 0));
}

void UiRenderer::ForgetUndrawnTexts() {
    // Labels come and go (pooled panels, destroyed ones); what was not drawn this
    // frame is let go once it outnumbers what was.
    size_t drawn = 0;
    for (const auto& [text, kept] : textLayouts_)
        drawn += kept.frame == frame_;
    if (textLayouts_.size() <= 2 * drawn + 16) return;
    std::erase_if(textLayouts_, [this](const auto& entry) { return entry.second.frame != frame_; });
}

void UiRenderer::LayOut(eng::World& world, int width, int height) {
    eng::Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    // Root canvases lay out apart from each other, so their order does not matter
    // here; world-space ones are laid out, as drawn, only where a camera sees them.
    bool camera = eng::Camera::main(world) != nullptr;
    for (eng::Canvas* c : eng::UiRoster::Of(world).canvases())
        if (c->isActiveAndEnabled() && eng::Canvas::RootCanvasOf(c->gameObject()) == c &&
            (camera || !c->isWorldSpace()))
            c->UpdateLayout(screen);
}

void UiRenderer::Render(eng::World& world, int width, int height) {
    ++frame_;
    drawCalls_ = 0;
    vertices_.clear();
    spans_.clear();
    if (width <= 0 || height <= 0) return;
    eng::Vec2 screen{static_cast<float>(width), static_cast<float>(height)};
    screen_ = screen;
    // The canvases the interface's roster keeps, in the order they woke: screen
    // ones of one sortingOrder go in hierarchy order, as a search of the scene meets them.
    std::vector<eng::Canvas*>& roots = roots_;
    std::vector<eng::Canvas*>& worldRoots = worldRoots_;
    roots.clear();
    worldRoots.clear();
    for (eng::Canvas* c : eng::UiRoster::Of(world).canvases())
        if (c->isActiveAndEnabled() && eng::Canvas::RootCanvasOf(c->gameObject()) == c)
            (c->isWorldSpace() ? worldRoots : roots).push_back(c);
    std::sort(roots.begin(), roots.end(), [](eng::Canvas* a, eng::Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return HierarchyKey(a->gameObject()) < HierarchyKey(b->gameObject());
    });

    // World-space canvases first, farthest first: they do not write depth, so a nearer
    // panel must come later to cover a farther one.
    if (eng::Camera* camera = eng::Camera::main(world); camera && !worldRoots.empty()) {
        eng::Mat4 viewProjection = camera->projectionMatrix(screen.x / screen.y) * camera->worldToCameraMatrix();
        eng::Vec3 eye = camera->transform().position(), forward = camera->transform().forward();
        auto depth = [&](eng::Canvas* c) { return eng::Vec3::Dot(c->transform().position() - eye, forward); };
        std::stable_sort(worldRoots.begin(), worldRoots.end(),
                         [&](eng::Canvas* a, eng::Canvas* b) { return depth(a) > depth(b); });
        for (eng::Canvas* canvas : worldRoots) {
            size_t first = vertices_.size();
            canvas->UpdateLayout(screen);
            // Canvas units: a pixel's worth of them, roughly, at a panel's usual distance.
            unitScale_ = 1;
            worldToCanvas_ = canvas->transform().worldToLocal();
            AddElements(canvas->transform(), screen, &canvas->transform());
            if (vertices_.size() > first)
                spans_.push_back(
                    {first, vertices_.size() - first, viewProjection * canvas->transform().localToWorld(), true});
        }
    }
    size_t first = vertices_.size();
    for (eng::Canvas* canvas : roots) {
        canvas->UpdateLayout(screen);
        // Sizes meant on a phone's screen follow the canvas's scale.
        unitScale_ = std::max(0.5f, canvas->ScaleFactorFor(screen));
        AddElements(canvas->transform(), screen, nullptr);
    }
    if (vertices_.size() > first) spans_.push_back({first, vertices_.size() - first, PixelsToClip(screen), false});
    ForgetUndrawnTexts();
    if (vertices_.empty()) return;

    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);  // panels show from both sides, as placed
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(program_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glUniform1i(fontUniform_, 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    const GLint transform = transformUniform_;
    for (const Span& span : spans_) {
        // World panels are hidden by the scene in front of them; the overlay by nothing.
        if (span.world)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        glUniformMatrix4fv(transform, 1, GL_FALSE, span.transform.m);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(span.first), static_cast<GLsizei>(span.count));
        ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

}  // namespace stackstead
