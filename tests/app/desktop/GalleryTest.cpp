// The gallery script, run small into a scratch folder: every scene's picture is
// written, the console script still reaches each scene (the pictures differ), and
// each picture stays within a mid-range phone's budget of draw calls and triangles.

#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "game/core/TestSupport.h"

namespace {

constexpr int kWidth = 270, kHeight = 480;

std::vector<unsigned char> Load(const std::filesystem::path& png, int& w, int& h) {
    int channels = 0;
    unsigned char* data = stbi_load(png.string().c_str(), &w, &h, &channels, 3);
    if (!data) return {};
    std::vector<unsigned char> rgb(data, data + static_cast<size_t>(w) * h * 3);
    stbi_image_free(data);
    return rgb;
}

// The share of pixels that differ clearly between two pictures of one size.
double Changed(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    size_t n = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        n += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60;
    return a.empty() ? 0 : static_cast<double>(n) / static_cast<double>(a.size() / 3);
}

TEST(Gallery, RendersEverySceneWithinThePhonesBudget) {
    if (!test_display::Use()) GTEST_SKIP() << test_display::kSkip;
    testing_support::TempDir dir;
    std::filesystem::path log = dir.path() / "gallery.log";
    std::string command = std::string("'") + STACKSTEAD_SOURCE_DIR + "/scripts/gallery' --program '" +
                          STACKSTEAD_DESKTOP_PROGRAM + "' --out '" + dir.path().string() + "' --size " +
                          std::to_string(kWidth) + "x" + std::to_string(kHeight) + " >'" + log.string() + "' 2>&1";
    int rc = std::system(command.c_str());
    std::ifstream in(log);
    std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rc, 0) << output;

    // "harvest: PATH (270x480; 13 draw calls, 23852 triangles)"
    std::regex line(R"((\w+): \S+ \((\d+)x(\d+); (\d+) draw calls, (\d+) triangles\))");
    std::map<std::string, std::vector<unsigned char>> pictures;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::string name = m[1];
        SCOPED_TRACE(name);
        EXPECT_LE(std::stoi(m[4]), 60);
        EXPECT_LE(std::stoi(m[5]), 100000);
        int w = 0, h = 0;
        pictures[name] = Load(dir.path() / ("gallery-" + name + ".png"), w, h);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
    }
    const char* scenes[] = {"menu", "village", "harvest", "quarry", "delivery", "wave", "results", "merchant", "built"};
    for (const char* name : scenes)
        EXPECT_FALSE(pictures[name].empty()) << "no picture of " << name << "\n" << output;
    // Each scene shows something the one before did not: the play got there.
    for (size_t i = 1; i < std::size(scenes); ++i)
        EXPECT_GT(Changed(pictures[scenes[i - 1]], pictures[scenes[i]]), 0.1) << scenes[i - 1] << " vs " << scenes[i];
}

}  // namespace
