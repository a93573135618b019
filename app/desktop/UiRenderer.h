#pragma once
// Draws the interface after the world. First the world-space canvases as the main
// camera sees them, as placed (no turning towards the camera; seen from behind they
// show mirrored), depth tested against the scene already drawn so that what stands
// in front hides them, farthest canvas first, one draw each. Then the screen-space
// canvases over everything, lowest sortingOrder first, laid out for the
// framebuffer, in one draw. Images and labels go in hierarchy order, their alpha
// times that of the canvas groups above them. Images with a
// sprite name draw that icon as a simple shape; buttons that are not interactable
// draw dimmed.

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/FontAtlas.h"
#include "app/desktop/GlProgram.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/ui/Rect.h"

namespace eng {
class Canvas;
class Image;
class Text;
class Transform;
}  // namespace eng

namespace stackstead {

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool Init(const std::string& fontPath, std::string& error);
    void Render(eng::World& world, int width, int height);
    // The layout Render does first, alone, for frames that are not drawn: panels
    // placed through their transforms end where drawing every frame would put them.
    static void LayOut(eng::World& world, int width, int height);
    int drawCalls() const { return drawCalls_; }

private:
    // kind: 0 flat, 1 glyph, 2 disc, 3 ring, 4 rounded box, 5 a rounded box's soft
    // shadow. fill: radial amount (1 draws all), origin (0 bottom, 1 right, 2 top,
    // 3 left), clockwise.
    // The box's size and corner radius in the rectangle's units; extra is a button's
    // lip height or a shadow's softness. A glyph has no fill: its box is its cell
    // in the atlas (s0, t0, s1, t1), origin the outline's reach in atlas units (0:
    // none) and clockwise 1 for a light outline, 0 for a dark one.
    struct BoxShape {
        float width, height, radius, extra;
    };
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        float kind, fill, origin, clockwise;
        float boxWidth, boxHeight, radius, extra;
    };
    void Quad(eng::Rect r, eng::Color c, float kind, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1,
              BoxShape box = {});
    void Triangle(eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color color);
    void Bar(eng::Vec2 from, eng::Vec2 to, float thickness, eng::Color color);
    void DrawImage(const eng::Image& image, eng::Rect rect, eng::Color color);
    void DrawIcon(const std::string& sprite, eng::Rect rect, eng::Color color);
    // False for a sprite that is no resource's icon.
    bool DrawResourceIcon(const std::string& sprite, eng::Rect square, eng::Color color);
    void DrawText(const eng::Text& text, eng::Rect rect, eng::Color color, float pixels);
    void ForgetUndrawnTexts();
    // Which of the kinds an element is made of a component is (the k... bits below).
    uint8_t PartsOf(eng::Component& component) {
        const uint32_t id = component.classId();
        if (id < partsByClass_.size() && partsByClass_[id] != kUnknown) return partsByClass_[id];
        return LearnParts(component);
    }
    uint8_t LearnParts(eng::Component& component);
    static constexpr uint8_t kGroup = 1, kRect = 2, kButton = 4, kImage = 8, kText = 16, kUnknown = 128;
    // The elements of a canvas tree, in screen pixels or, under a world-space canvas,
    // in that canvas's own units.
    void AddElements(eng::Transform& node, eng::Vec2 screen, const eng::Transform* worldCanvas);

    // Vertices drawn with one transform into clip space.
    struct Span {
        size_t first, count;
        eng::Mat4 transform;
        bool world;
    };

    // What a label's vertices are made from besides its words; all floats, so that
    // a byte compare sees every field and no padding.
    struct TextKey {
        eng::Rect rect;
        eng::Color color;
        float pixels, unitScale, fill, fillOrigin, fillClockwise, alignment;
    };
    // A label's vertices as last made, by label; `frame` is the last frame it was drawn in.
    struct TextLayout {
        bool made = false;
        TextKey key{};
        std::string text;
        std::vector<Vertex> vertices;
        uint64_t frame = 0;
        // The outline's shade, for the colour it was worked out for.
        bool shaded = false, lightOutline = false;
        eng::Color shadeOf;
    };

    GlProgram program_;
    GLint fontUniform_ = -1, transformUniform_ = -1;
    GLuint vao_ = 0, buffer_ = 0, fontTexture_ = 0;
    FontAtlas font_;
    std::vector<Vertex> vertices_;
    std::vector<Span> spans_;
    eng::Mat4 worldToCanvas_;                       // of the world-space canvas whose elements are being added
    std::vector<eng::Canvas*> roots_, worldRoots_;  // this frame's root canvases, kept for their memory
    float fill_ = 1, fillOrigin_ = 0, fillClockwise_ = 1;
    eng::Vec2 screen_{1, 1};
    float unitScale_ = 1;  // screen pixels per canvas unit of the canvas being laid out
    bool worldCanvas_ = false;
    float groupAlpha_ = 1;  // of the canvas groups above the element being added
    int drawCalls_ = 0;
    std::unordered_map<const eng::Text*, TextLayout> textLayouts_;
    std::vector<uint8_t> partsByClass_;       // PartsOf, by class id
    std::vector<eng::Image*> elementImages_;  // of the element being added
    std::vector<eng::Text*> elementTexts_;
    uint64_t frame_ = 0;
};

// Splits text into lines no wider than `width` pixels, at spaces where it can and
// at every newline.
std::vector<std::string> WrapText(const FontAtlas& font, const std::string& text, float pixels, float width);

}  // namespace stackstead
