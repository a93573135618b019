// The gallery script, run small into a scratch folder: every scene's picture is
// written, the console script still reaches each scene (the pictures differ), and
// each picture stays within a mid-range phone's budget of draw calls and triangles.
// Then its contact sheets, drawn at the five sizes the interface is checked at
// into the build folder (build/default/tests/gallery-sheets), where a change to
// the layout can be seen: the play reaches every scene at every size.

#include <gtest/gtest.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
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

const char* const kScenes[] = {"menu", "village", "harvest",  "quarry", "delivery",
                               "wave", "results", "merchant", "built"};

// Runs a script of ours with the window program, its output into `log`; the exit status.
int RunScript(const std::string& script, const std::string& arguments, const std::filesystem::path& log,
              std::string& output) {
    std::string command = std::string("'") + STACKSTEAD_SOURCE_DIR + "/scripts/" + script + "' --program '" +
                          STACKSTEAD_DESKTOP_PROGRAM + "' " + arguments + " >'" + log.string() + "' 2>&1";
    int rc = std::system(command.c_str());
    std::ifstream in(log);
    output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return rc;
}

TEST(Gallery, RendersEverySceneWithinThePhonesBudget) {
    if (!test_display::Use()) GTEST_SKIP() << test_display::kSkip;
    testing_support::TempDir dir;
    std::string output;
    ASSERT_EQ(RunScript("gallery",
                        "--out '" + dir.path().string() + "' --size " + std::to_string(kWidth) + "x" +
                            std::to_string(kHeight),
                        dir.path() / "gallery.log", output),
              0)
        << output;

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
    for (const char* name : kScenes)
        EXPECT_FALSE(pictures[name].empty()) << "no picture of " << name << "\n" << output;
    // Each scene shows something the one before did not: the play got there.
    for (size_t i = 1; i < std::size(kScenes); ++i)
        EXPECT_GT(Changed(pictures[kScenes[i - 1]], pictures[kScenes[i]]), 0.1)
            << kScenes[i - 1] << " vs " << kScenes[i];
}

// The sheets lay the sizes side by side in scripts/gallery-sheets' order, each
// picture scaled to 640 pixels high with 16 between and around them; a picture
// of the wrong size or a scene the play did not reach at one size shows here.
TEST(Gallery, DrawsAContactSheetOfEverySceneAtEverySize) {
    if (!test_display::Use()) GTEST_SKIP() << test_display::kSkip;
    const std::filesystem::path out = STACKSTEAD_GALLERY_SHEETS;
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::string output;
    ASSERT_EQ(RunScript("gallery-sheets", "--out '" + out.string() + "'", out / "sheets.log", output), 0) << output;
    constexpr int kGap = 16, kPicture = 640;
    const int sizes[][2] = {{1080, 2340}, {720, 1280}, {1536, 2048}, {1920, 1080}, {1170, 2532}};
    std::vector<int> left, width;
    int x = kGap;
    for (const auto& s : sizes) {
        left.push_back(x);
        width.push_back(s[0] * kPicture / s[1]);
        x += width.back() + kGap;
    }
    // Per size, the scene's picture cut out of its sheet.
    std::map<std::string, std::vector<std::vector<unsigned char>>> panels;
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        int w = 0, h = 0;
        std::vector<unsigned char> sheet = Load(out / ("sheet-" + std::string(scene) + ".png"), w, h);
        ASSERT_FALSE(sheet.empty()) << output;
        ASSERT_EQ(w, x);
        ASSERT_EQ(h, kPicture + 2 * kGap);
        for (size_t i = 0; i < left.size(); ++i) {
            std::vector<unsigned char> panel;
            for (int y = kGap; y < kGap + kPicture; ++y) {
                auto row = sheet.begin() + (static_cast<std::ptrdiff_t>(y) * w + left[i]) * 3;
                panel.insert(panel.end(), row, row + width[i] * 3);
            }
            panels[scene].push_back(std::move(panel));
        }
    }
    for (size_t i = 0; i < left.size(); ++i)
        for (size_t k = 1; k < std::size(kScenes); ++k)
            EXPECT_GT(Changed(panels[kScenes[k - 1]][i], panels[kScenes[k]][i]), 0.1)
                << sizes[i][0] << "x" << sizes[i][1] << ": " << kScenes[k - 1] << " vs " << kScenes[k];
    std::cout << "contact sheets: " << out.string() << "\n";
}

}  // namespace
