// stackstead-sheet: lays pictures side by side, each scaled to one height, on a
// dark strip, as one PNG (the gallery's contact sheets: one scene at every size).
//
//   stackstead-sheet OUT.png HEIGHT IN.png...

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#include <stb_image.h>
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

// Scales the inputs in argument order and holds them all in memory, since the sheet's width is
// known only after the last one. The background is filled next, the pictures are copied over it
// from left to right, and the PNG is written last, so an unreadable input ends the run before OUT
// is touched. Bad arguments return 2, a failed read or write 1.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: stackstead-sheet OUT.png HEIGHT IN.png...\n");
        return 2;
    }
    const int height = std::atoi(argv[2]);
    // Text that is not a number comes out of atoi as 0 and is refused here too.
    if (height < 16 || height > 4096) {
        std::fprintf(stderr, "stackstead-sheet: HEIGHT wants 16 to 4096 pixels, not '%s'\n", argv[2]);
        return 2;
    }
    constexpr int kGap = 16;
    struct Picture {
        std::vector<unsigned char> rgb;
        int width;
    };
    std::vector<Picture> pictures;
    for (int i = 3; i < argc; ++i) {
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load(argv[i], &w, &h, &n, 3);
        if (!data) {
            std::fprintf(stderr, "stackstead-sheet: cannot read %s: %s\n", argv[i], stbi_failure_reason());
            return 1;
        }
        Picture p;
        // Keeps the proportions, rounding down: 1920x1080 at height 270 gives 480. A very narrow
        // picture would round to 0, so it keeps one column.
        p.width = std::max(1, w * height / h);
        p.rgb.resize(static_cast<size_t>(p.width) * height * 3);
        stbir_resize_uint8(data, w, h, 0, p.rgb.data(), p.width, height, 0, 3);
        stbi_image_free(data);
        pictures.push_back(std::move(p));
    }
    // One gap leads and one follows each picture: widths 100 and 200 make 16 + 116 + 216 = 348.
    int width = kGap;
    for (const Picture& p : pictures)
        width += p.width + kGap;
    const int full = height + 2 * kGap;
    std::vector<unsigned char> sheet(static_cast<size_t>(width) * full * 3);
    for (size_t i = 0; i < sheet.size(); i += 3) {
        sheet[i] = 28;
        sheet[i + 1] = 31;
        sheet[i + 2] = 38;
    }
    int x = kGap;
    for (const Picture& p : pictures) {
        // Row by row, because the sheet's rows are longer than the picture's.
        for (int y = 0; y < height; ++y)
            std::copy_n(&p.rgb[static_cast<size_t>(y) * p.width * 3], p.width * 3,
                        &sheet[(static_cast<size_t>(y + kGap) * width + x) * 3]);
        x += p.width + kGap;
    }
    if (!stbi_write_png(argv[1], width, full, 3, sheet.data(), width * 3)) {
        std::fprintf(stderr, "stackstead-sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
