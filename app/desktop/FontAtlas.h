#pragma once
// A TrueType font baked once into a single-channel bitmap: printable ASCII and
// Latin-1. Layout is in pixels with y up; characters outside the set show as '?'.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace stackstead {

struct GlyphQuad {
    float x0, y0, x1, y1;  // screen pixels, y up
    float s0, t0, s1, t1;  // bitmap coordinates 0..1 (t down the bitmap)
};

class FontAtlas {
public:
    static constexpr int kBitmapSize = 1024;
    static constexpr float kBakedPixels = 64;
    // Empty texels around every glyph: an outline sampled up to this far from a
    // glyph's edge never picks up its neighbour.
    static constexpr int kPadding = 6;

    // Returns false with `error` naming the file when it cannot be read or is no font.
    bool Load(const std::string& path, std::string& error);
    bool loaded() const { return !bitmap_.empty(); }
    const std::vector<uint8_t>& bitmap() const { return bitmap_; }

    // Width of one line of UTF-8 text at a pixel height.
    float LineWidth(const std::string& line, float pixels) const;
    float Ascent(float pixels) const { return ascent_ * pixels / kBakedPixels; }
    float Descent(float pixels) const { return descent_ * pixels / kBakedPixels; }  // below the baseline, > 0
    // Quads of one line with its baseline starting at (x, y).
    void LayOutLine(const std::string& line, float x, float y, float pixels,
                    const std::function<void(const GlyphQuad&)>& out) const;

private:
    struct Baked {
        uint16_t x0, y0, x1, y1;
        float xoff, yoff, xadvance;
    };
    const Baked& GlyphFor(uint32_t codepoint) const;

    std::vector<uint8_t> bitmap_;
    std::vector<Baked> glyphs_;  // codepoints 32..255
    float ascent_ = 0, descent_ = 0;
};

// Decodes UTF-8, giving U+FFFD for malformed bytes.
std::vector<uint32_t> DecodeUtf8(const std::string& text);

}  // namespace stackstead
