#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestComponents.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"

namespace scenetest {

// A registry with the test classes, a loader over assets/test and a world.
struct SceneFixture {
    eng::ComponentRegistry registry;
    eng::SceneLoader loader{STACKSTEAD_SOURCE_DIR "/assets/test", (RegisterTestClasses(registry), registry)};
    eng::World world;
    SceneFixture() { registry.InstallBindingInvoker(); }
    ~SceneFixture() { eng::SetBindingInvoker(nullptr); }

    // Builds `text` as a scene named "Test" through the world's scene loading.
    // With `withLines` the loader sees the text too, as it does for files.
    bool LoadText(const std::string& text, std::string& error, const std::string& file = "test.json",
                  bool withLines = false) {
        world.RegisterScene("Test", [this, text, file, withLines](eng::World& w, std::string& err) {
            eng::Json doc;
            if (!eng::SceneLoader::ParseJson(text, file, doc, err)) return false;
            return loader.BuildScene(w, doc, file, err, withLines ? &text : nullptr);
        });
        return world.LoadScene("Test", &error);
    }
    eng::GameObject* At(const std::string& path) const { return eng::ComponentRegistry::ResolvePath(world, path); }
};

// Every key of `expected` is in `actual` with the same value (numbers within a
// small tolerance), and object keys come in the same order.
inline void ExpectSubset(const eng::Json& expected, const eng::Json& actual, const std::string& where) {
    if (expected.is_number() && actual.is_number()) {
        EXPECT_NEAR(expected.get<double>(), actual.get<double>(), 1e-5) << where;
    } else if (expected.is_object()) {
        ASSERT_TRUE(actual.is_object()) << where << ": " << actual.dump();
        size_t lastIndex = 0;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            ASSERT_TRUE(actual.contains(it.key())) << where << ": no " << it.key() << " in " << actual.dump();
            size_t index = static_cast<size_t>(std::distance(actual.begin(), actual.find(it.key())));
            EXPECT_GE(index, lastIndex) << where << ": " << it.key() << " is out of order";
            lastIndex = index;
            ExpectSubset(it.value(), actual[it.key()], where + "." + it.key());
        }
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << where << ": " << actual.dump();
        ASSERT_EQ(expected.size(), actual.size()) << where << ": " << actual.dump();
        for (size_t i = 0; i < expected.size(); ++i)
            ExpectSubset(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
    } else {
        EXPECT_EQ(expected, actual) << where;
    }
}

}  // namespace scenetest
