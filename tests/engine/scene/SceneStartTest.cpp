// A scene file is read once at registration and its document kept for the first
// load; an edit made in between must still be what the load builds, and a file
// broken or removed in between must fail the load with its own error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"

using namespace eng;

namespace {

struct Folder {
    std::filesystem::path root;
    Folder() {
        char pattern[] = "/tmp/scene-start-XXXXXX";
        root = mkdtemp(pattern);
        std::filesystem::create_directories(root / "scenes");
    }
    ~Folder() { std::filesystem::remove_all(root); }
    void Write(const std::string& text) { std::ofstream(root / "scenes" / "Village.json") << text; }
};

const char* kOne = R"({"name": "Village", "objects": [{"name": "Well"}]})";
const char* kEdited = R"({"name": "Village", "objects": [{"name": "Mill"}]})";

}  // namespace

TEST(SceneStart, TheFirstLoadBuildsTheFileAsItIsThen) {
    struct Case {
        const char* what;
        const char* then;  // the file's text at the load; null removes it
        const char* found;
        const char* error;  // part of the load's error, when it fails
    } cases[] = {
        {"unchanged", kOne, "Well", nullptr},
        {"edited", kEdited, "Mill", nullptr},
        {"broken", R"({"name": "Village", "objects": [)", nullptr, "scenes/Village.json: line 1"},
        {"removed", nullptr, nullptr, "scenes/Village.json: cannot be read"},
    };
    for (const Case& k : cases) {
        Folder folder;
        folder.Write(kOne);
        ComponentRegistry registry;
        SceneLoader loader(folder.root.string(), registry);
        World world;
        std::string error;
        ASSERT_TRUE(loader.RegisterScene(world, "scenes/Village.json", error)) << k.what << ": " << error;
        if (k.then)
            folder.Write(k.then);
        else
            std::filesystem::remove(folder.root / "scenes" / "Village.json");
        bool loaded = world.LoadScene("Village", &error);
        if (k.found) {
            ASSERT_TRUE(loaded) << k.what << ": " << error;
            EXPECT_NE(world.Find(k.found), nullptr) << k.what;
        } else {
            EXPECT_FALSE(loaded) << k.what;
            EXPECT_NE(error.find(k.error), std::string::npos) << k.what << ": " << error;
        }
    }
}

TEST(SceneStart, EveryLoadAfterTheFirstReadsTheFileAgain) {
    Folder folder;
    folder.Write(kOne);
    ComponentRegistry registry;
    SceneLoader loader(folder.root.string(), registry);
    World world;
    std::string error;
    ASSERT_TRUE(loader.RegisterScene(world, "scenes/Village.json", error)) << error;
    ASSERT_TRUE(world.LoadScene("Village", &error)) << error;
    EXPECT_NE(world.Find("Well"), nullptr);
    folder.Write(kEdited);
    ASSERT_TRUE(world.LoadScene("Village", &error)) << error;
    world.Step(0);
    EXPECT_NE(world.Find("Mill"), nullptr);
    EXPECT_EQ(world.Find("Well"), nullptr);
}
