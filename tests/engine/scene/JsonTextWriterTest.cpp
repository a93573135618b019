// The canonical form of scene and template files: the layout rules, that rewriting
// never changes a value, and that every shipped file is already in that form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/JsonText.h"
#include "engine/scene/SceneLoader.h"

using eng::Json;

namespace {

// A parse failure is reported without stopping the test, since gtest's ASSERT macros cannot be
// used in a function that returns a value. The caller then goes on with whatever `doc` holds.
Json Parse(const std::string& text) {
    Json doc;
    std::string error;
    EXPECT_TRUE(eng::ParseJsonText(text, doc, error)) << error << "\n" << text;
    return doc;
}

// {"k": [STRING]} where the array's line is exactly `columns` wide.
std::string KeyWithArrayOfWidth(int columns) {
    // The fixed text around the string takes 11 columns: two of indent, five for the key with its
    // colon and space, four for the brackets and quotes. Asking for 30 columns therefore gives 19
    // letters.
    const int quoted = columns - static_cast<int>(std::string(R"(  "k": [""])").size());
    return R"({"k": [")" + std::string(quoted, 'x') + R"("]})";
}

}  // namespace

TEST(JsonTextWriter, LaysOutValuesByTheRules) {
    struct Case {
        const char* name;
        std::string input;
        std::string canonical;
    };
    const Case cases[] = {
        {"a vector on one line, objects one member a line",
         R"({"name": "Rock", "position": [0, 0.35, 0], "scale": [1, 1, 1]})",
         "{\n  \"name\": \"Rock\",\n  \"position\": [0, 0.35, 0],\n  \"scale\": [1, 1, 1]\n}\n"},
        {"keys keep their order", R"({"b": [1], "a": [2], "c": [3]})",
         "{\n  \"b\": [1],\n  \"a\": [2],\n  \"c\": [3]\n}\n"},
        {"a reference on one line, a third scalar member breaks it",
         R"({"ref": {"path": "Rock/Dust", "component": "ParticleSystem"}, "c": {"class": "A", "x": 1, "y": 2}})",
         "{\n  \"ref\": {\"path\": \"Rock/Dust\", \"component\": \"ParticleSystem\"},\n"
         "  \"c\": {\n    \"class\": \"A\",\n    \"x\": 1,\n    \"y\": 2\n  }\n}\n"},
        {"only arrays and objects of scalars go on one line", R"([[1, 2], [{"a": 1}], {"o": {"a": 1}}])",
         "[\n  [1, 2],\n  [\n    {\"a\": 1}\n  ],\n  {\n    \"o\": {\"a\": 1}\n  }\n]\n"},
        {"empty containers", R"({"a": [], "o": {}, "n": [[]]})",
         "{\n  \"a\": [],\n  \"o\": {},\n  \"n\": [\n    []\n  ]\n}\n"},
        {"a line of exactly the width stays whole", KeyWithArrayOfWidth(eng::kJsonLineWidth),
         "{\n" + std::string(R"(  "k": [")") + std::string(eng::kJsonLineWidth - 11, 'x') + "\"]\n}\n"},
        {"one column more breaks the array, counting indent and key", KeyWithArrayOfWidth(eng::kJsonLineWidth + 1),
         "{\n  \"k\": [\n    \"" + std::string(eng::kJsonLineWidth - 10, 'x') + "\"\n  ]\n}\n"},
        {"numbers keep their kind and shortest text", R"([[1, 1.0, -0.0, 0.1, 1e-07, 123456789012, -3, 2.5e+20]])",
         "[\n  [1, 1.0, -0.0, 0.1, 1e-07, 123456789012, -3, 2.5e+20]\n]\n"},
        {"strings escape only what JSON needs", R"(["a\"b\\c\nd\u0001", "é ✓", "\u00e9"])",
         "[\"a\\\"b\\\\c\\nd\\u0001\", \"é ✓\", \"é\"]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Json doc = Parse(c.input);
        const std::string written = eng::WriteJsonText(doc);
        EXPECT_EQ(written, c.canonical);
        EXPECT_EQ(Parse(written), doc) << "the text reads back as another value";
        // Rewriting has to settle after one pass, or a file just formatted could still fail the
        // shipped-file test below.
        EXPECT_EQ(eng::WriteJsonText(Parse(written)), written) << "a second rewrite changes the text";
    }
}

// A file edited by hand or written by a tool must be rewritten before it lands, so
// that diffs show changed values and not changed layout.
TEST(JsonTextWriter, EveryShippedSceneAndTemplateIsCanonical) {
    namespace fs = std::filesystem;
    // Offending files are gathered, not failed one by one, so a single run names them all.
    std::vector<std::string> files, notCanonical;
    // Scenes with the parts they include from folders beside them.
    for (const char* folder : {"assets/scenes", "assets/templates"})
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(STACKSTEAD_SOURCE_DIR) / folder))
            if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    // Directory iteration has no fixed order; sorting keeps the failure list the same from run to
    // run.
    std::sort(files.begin(), files.end());
    // Without this the test would pass on an empty search result. Two files are the least that
    // gets by.
    ASSERT_GT(files.size(), 1u);
    for (const std::string& file : files) {
        // Binary mode keeps line endings as stored, even where text mode would turn CRLF into LF,
        // because the comparison below is on exact bytes.
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Json doc;
        std::string error;
        // A file that does not parse fails the test here and is left out of the layout list, since
        // it has no value to rewrite.
        if (!eng::SceneLoader::ParseJson(text.str(), file, doc, error)) {
            ADD_FAILURE() << error;
            continue;
        }
        if (eng::WriteJsonText(doc) != text.str())
            notCanonical.push_back(fs::relative(file, STACKSTEAD_SOURCE_DIR).string());
    }
    std::string list;
    for (const std::string& file : notCanonical)
        list += "\n  " + file;
    EXPECT_TRUE(notCanonical.empty()) << "not in the canonical layout (run scripts/format-scenes to rewrite them):"
                                      << list;
}
