/*
 * Bakes the characters 32 to 255 of one font file into a bitmap and turns lines of text into
 * textured quads. Load checks the file, packs the glyphs at one size and keeps their boxes and
 * advances; LineWidth and LayOutLine then decode UTF-8, look each character up and scale the baked
 * numbers to the wanted pixel height. Until a Load has succeeded, text measures 0 wide and lays
 * out nothing.
 */
#include "app/desktop/FontAtlas.h"

#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace stackstead {

namespace {
// GlyphFor relies on glyphs_ holding one entry for each code point of this range, in order: 255 -
// 32 + 1 = 224 entries.
constexpr uint32_t kFirst = 32, kLast = 255;

// Reads a big-endian number, the byte order of font files; the caller makes sure that four bytes
// follow `at`.
uint32_t Be32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// stb_truetype trusts the file it is given, so the table directory is checked
// first: a single font (not a collection) whose tables all lie inside the file.
bool LooksLikeSingleFont(const std::vector<unsigned char>& b) {
    if (b.size() < 12) return false;
    uint32_t tag = Be32(b, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return false;
    size_t tables = size_t(b[4]) << 8 | b[5];
    // The directory is a 12-byte header and 16 bytes a table, so 10 tables need a file of at least
    // 172 bytes.
    if (tables == 0 || 12 + tables * 16 > b.size()) return false;
    for (size_t i = 0; i < tables; ++i) {
        size_t entry = 12 + i * 16;
        // Summed in 64 bits, because a 32-bit offset and length could wrap round to a small number
        // and pass the test.
        uint64_t offset = Be32(b, entry + 8), length = Be32(b, entry + 12);
        if (offset + length > b.size()) return false;
    }
    return true;
}
}  // namespace

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many bytes follow; -1 marks a stray continuation byte
        // or an invalid lead.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: for C3 A9, 0xC3 & 0x1F is 3, and 3 << 6 | 0x29
        // gives 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((d >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Just the lead byte is skipped, so a valid character right after a broken sequence is
            // still decoded.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Works on locals and sets the members at the end, so a failed load leaves a font loaded earlier
// as it was.
bool FontAtlas::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + path;
        return false;
    }
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!LooksLikeSingleFont(file) || !stbtt_InitFont(&info, file.data(), 0)) {
        error = path + " is not a TrueType font";
        return false;
    }
    std::vector<uint8_t> bitmap(static_cast<size_t>(kBitmapSize) * kBitmapSize);
    std::vector<stbtt_packedchar> baked(kLast - kFirst + 1);
    stbtt_pack_context pack;
    bool packed = stbtt_PackBegin(&pack, bitmap.data(), kBitmapSize, kBitmapSize, 0, kPadding, nullptr) != 0;
    if (packed) {
        packed = stbtt_PackFontRange(&pack, file.data(), 0, kBakedPixels, static_cast<int>(kFirst),
                                     static_cast<int>(baked.size()), baked.data()) != 0;
        // Ends the packing whether or not the glyphs fitted, but only after a begin that
        // succeeded.
        stbtt_PackEnd(&pack);
    }
    if (!packed) {
        error = path + ": the glyphs do not fit the font bitmap";
        return false;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&info, kBakedPixels);
    ascent_ = static_cast<float>(ascent) * scale;
    // The font gives its descent as a negative number; it is kept positive here.
    descent_ = -static_cast<float>(descent) * scale;
    glyphs_.clear();
    for (const stbtt_packedchar& b : baked)
        glyphs_.push_back({b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance});
    bitmap_ = std::move(bitmap);
    return true;
}

const FontAtlas::Baked& FontAtlas::GlyphFor(uint32_t cp) const {
    // Control characters 127 to 159 lie inside the baked range but have nothing to show, so they
    // become '?' as well.
    if (cp < kFirst || cp > kLast || (cp >= 127 && cp < 160)) cp = '?';
    return glyphs_[cp - kFirst];
}

float FontAtlas::LineWidth(const std::string& line, float pixels) const {
    if (!loaded()) return 0;
    float w = 0;
    for (uint32_t cp : DecodeUtf8(line))
        w += GlyphFor(cp).xadvance;
    // Advances are in baked pixels: a sum of 128 at a height of 16 gives 128 * 16 / 64 = 32.
    return w * pixels / kBakedPixels;
}

void FontAtlas::LayOutLine(const std::string& line, float x, float y, float pixels,
                           const std::function<void(const GlyphQuad&)>& out) const {
    if (!loaded()) return;
    float s = pixels / kBakedPixels, inv = 1.0f / kBitmapSize;
    for (uint32_t cp : DecodeUtf8(line)) {
        const Baked& g = GlyphFor(cp);
        float w = static_cast<float>(g.x1 - g.x0), h = static_cast<float>(g.y1 - g.y0);
        // A glyph without an outline, such as the space, gives no quad but still moves the pen
        // below.
        if (w > 0 && h > 0) {
            GlyphQuad q;
            q.x0 = x + g.xoff * s;
            q.x1 = q.x0 + w * s;
            q.y1 = y - g.yoff * s;  // yoff is down from the baseline to the glyph's top
            q.y0 = q.y1 - h * s;
            q.s0 = g.x0 * inv;
            q.s1 = g.x1 * inv;
            q.t0 = g.y0 * inv;
            q.t1 = g.y1 * inv;
            out(q);
        }
        x += g.xadvance * s;
    }
}

}  // namespace stackstead
