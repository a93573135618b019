// The console scripts name objects by path, tag and name; a rename in the scene
// files must fail here, naming the script, the line and what broke, and not in a
// playtest that only trips on the stale name minutes into its run.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ConsoleSession.h"
#include "app/common/ScriptCheck.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace {

namespace fs = std::filesystem;

struct Checked : ConsoleSession {
    std::vector<eng::TemplateRef> templates;
    Checked() {
        std::string error;
        EXPECT_TRUE(
            stackstead::ScriptCheck::LoadTemplates(app.loader(), STACKSTEAD_SOURCE_DIR "/assets", templates, error))
            << error;
    }
    stackstead::ScriptCheck check() {
        return stackstead::ScriptCheck(app.world(), templates, eng::ComponentRegistry::Global());
    }
};

// Both folders a developer or a test runs scripts from.
std::vector<fs::path> ShippedScripts() {
    std::vector<fs::path> scripts;
    for (const char* folder : {"assets/input", "scripts"})
        for (const auto& entry : fs::directory_iterator(fs::path(STACKSTEAD_SOURCE_DIR) / folder))
            if (entry.path().extension() == ".console") scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

}  // namespace

TEST(ScriptReferences, EveryNameAShippedConsoleScriptGivesIsInTheSceneOrATemplate) {
    Checked s;
    ASSERT_TRUE(s.started);
    const std::vector<fs::path> scripts = ShippedScripts();
    ASSERT_GE(scripts.size(), 10u);
    for (const fs::path& script : scripts) {
        std::ifstream in(script);
        ASSERT_TRUE(in) << script;
        const std::string name = fs::relative(script, STACKSTEAD_SOURCE_DIR).string();
        for (const std::string& miss : s.check().Check(in, name))
            ADD_FAILURE() << miss;
    }
}

// The browser tests drive the same console through `game(page, '...')`; they run
// only in the whole suite, so their lines are checked here too. Lines built at
// run time (`find name ${name}`) are not.
TEST(ScriptReferences, EveryNameTheBrowserTestsConsoleLinesGiveIsInTheScene) {
    Checked s;
    ASSERT_TRUE(s.started);
    const std::regex call(R"(game\(\s*\w+\s*,\s*'([^'\\]*)'\s*\))");
    int lines = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(STACKSTEAD_SOURCE_DIR) / "tests/web")) {
        if (entry.path().extension() != ".mjs") continue;
        const std::string text = testing_support::ReadText(entry.path());
        const std::string name = fs::relative(entry.path(), STACKSTEAD_SOURCE_DIR).string();
        for (auto m = std::sregex_iterator(text.begin(), text.end(), call); m != std::sregex_iterator(); ++m) {
            const auto at = text.begin() + m->position(0);
            const long line = 1 + std::count(text.begin(), at, '\n');
            ++lines;
            const std::string miss = s.check().Miss(stackstead::Console::NamedIn((*m)[1].str()));
            if (!miss.empty()) ADD_FAILURE() << name << ":" << line << ": " << miss;
        }
    }
    EXPECT_GE(lines, 10) << "the browser tests' console calls were not found";
}

// The village with Property 0 renamed, as a rename in the scene file leaves it,
// and what the check says of each kind of name a line can give.
TEST(ScriptReferences, ANameThatNothingAnswersIsReportedWithItsLineAndWhereItBroke) {
    Checked s;
    ASSERT_TRUE(s.started);
    eng::GameObject* plot = s.app.world().Find("Village/Property 0");
    ASSERT_NE(plot, nullptr);
    plot->name = "Property Zero";

    const struct Case {
        const char* line;
        const char* miss;  // empty: found
    } cases[] = {
        {R"(get "Village/Property 0/Builder Zone" Builder.levelDataHolder)",
         R"("Village/Property 0/Builder Zone" is not in the scene: "Village" has no child "Property 0")"},
        {R"(call "Village/Property Zero/Builder Zone" Builder.AddLootable "Wood")", ""},
        {R"(tap "Canvas/Wave Result/Colect")",
         R"("Canvas/Wave Result/Colect" is not in the scene: "Canvas/Wave Result" has no child "Colect")"},
        {"transform Vilage", R"("Vilage" is not in the scene: no root object "Vilage")"},
        // Enemies walk in at run time, copies of their templates at the top.
        {R"(get "Sword Enemy/Model" PathFollow)", ""},
        {R"(get "Sword Enemy/Modle")", R"("Sword Enemy/Modle" is not in the scene: template SwordEnemy: "Sword Enemy" )"
                                       R"(has no child "Modle")"},
        {"call tag:Enemy PathFollow.Die", ""},
        {"get tag:Enemies", R"(no object in the scene or a template has the tag "Enemies")"},
        {R"(find name "Wood Arrow" all)", ""},
        {R"(find name "Wod Arrow")", R"(no object in the scene or a template is named "Wod Arrow")"},
        {"find class PathFolow", R"(no component class "PathFolow")"},
        {"step 3s   # names nothing", ""},
        {R"(  # tap "Nowhere" in a comment)", ""},
        {R"(tap "unclosed)", ""},  // running it says what is wrong
    };
    std::string script;
    for (const Case& c : cases)
        script += std::string(c.line) + "\n";
    std::istringstream in(script);
    const std::vector<std::string> misses = s.check().Check(in, "t.console");
    std::vector<std::string> expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        if (*cases[i].miss) expected.push_back("t.console:" + std::to_string(i + 1) + ": " + cases[i].miss);
    EXPECT_EQ(misses, expected);
}
