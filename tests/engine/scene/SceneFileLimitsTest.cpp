// Scene files from outside: values and shapes past what the loader can hold are
// refused with an error naming the file, the line and the object, never a crash.
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Template.h"

using namespace eng;
using namespace scenetest;

namespace {

// `levels` objects named O, each the only child of the one before, one a line;
// `leaf` is added to the innermost one.
std::string Chain(int levels, const std::string& leaf = "") {
    std::string text;
    for (int i = 1; i < levels; ++i)
        text += "{\"name\": \"O\", \"children\": [\n";
    text += "{\"name\": \"O\"" + leaf + "}";
    for (int i = 1; i < levels; ++i)
        text += "]}";
    return text;
}

std::string ChainPath(int levels) {
    std::string path = "O";
    for (int i = 1; i < levels; ++i)
        path += "/O";
    return path;
}

}  // namespace

TEST(SceneFileLimits, RefusedInputNamesTheFileAndLineAndLeavesTheOldScene) {
    const int limit = SceneLoader::kMaxObjectDepth;
    // A template of 40 levels: with its root at level 25 it reaches 64 exactly.
    const std::string tall = R"({"templates": {"Tall": )" + Chain(40) + "},\n";
    // Templates of 40 and 59 levels, the second made of the first.
    const std::string nested =
        R"({"templates": {"Tall": )" + Chain(40) + R"(, "Taller": )" + Chain(20, R"(, "template": "Tall")") + "},\n";
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // empty: loads
    };
    const Case cases[] = {
        {"a number past the double range", R"({"objects": [{"name": "A", "position": [1e309, 0, 0]}]})",
         "bad.json: line 1: invalid JSON: number overflow parsing '1e309'"},
        {"a template value nested too deep for the JSON cap",
         R"({"templates": {"T": {"name": )" + std::string(300, '[') + std::string(300, ']') + "}}}",
         "bad.json: line 1: nested more than " + std::to_string(kMaxJsonDepth) + " levels deep"},
        {"children at the depth limit", "{\"objects\": [" + Chain(limit) + "]}", ""},
        {"children one past it", "{\"objects\": [" + Chain(limit + 1) + "]}",
         "bad.json: line 65: object \"" + ChainPath(limit + 1) + "\": objects nest more than 64 deep"},
        {"a template copy reaching the limit", tall + "\"objects\": [" + Chain(25, R"(, "template": "Tall")") + "]}",
         ""},
        {"a template copy one level past it", tall + "\"objects\": [" + Chain(26, R"(, "template": "Tall")") + "]}",
         "bad.json: line 66: object \"" + ChainPath(26) +
             "\": field \"template\": a copy of \"Tall\" (40 levels) here nests objects more than 64 deep"},
        {"a template made of templates counts all their levels",
         nested + "\"objects\": [" + Chain(7, R"(, "template": "Taller")") + "]}",
         "object \"" + ChainPath(7) + "\": field \"template\": a copy of \"Taller\" (59 levels) here nests"},
        {"a template past the limit itself",
         R"({"templates": {"Tall": )" + Chain(40) + R"(, "Bad": )" + Chain(30, R"(, "template": "Tall")") +
             "},\n\"objects\": [{\"template\": \"Bad\"}]}",
         "template \"Bad\", object \"" + ChainPath(30) + "\": field \"template\": a copy of \"Tall\""},
        {"a key twice names the line of the first",
         "{\"objects\": [\n{\"name\": \"S\",\n \"tag\": \"a\",\n \"tag\": \"b\"}]}",
         "bad.json: line 3: the key \"tag\" appears twice in one object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        SceneFixture f;
        std::string error;
        ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "Old"}]})", error)) << error;
        f.world.Step(0.02f);
        const bool loaded = f.LoadText(c.text, error, "bad.json", true);
        if (c.message.empty()) {
            EXPECT_TRUE(loaded) << error;
            continue;
        }
        EXPECT_FALSE(loaded);
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
        EXPECT_EQ(f.world.objectCount(), 1u);
        EXPECT_NE(f.At("Old"), nullptr);
    }
}
