// Lookups only run time can resolve say when they miss: once per run for each
// caller class and name, naming both, and nothing when they find.

#include <gtest/gtest.h>

#include <string>

#include "SceneFixture.h"
#include "engine/core/World.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/defence/Flag.h"
#include "game/player/Portal.h"

namespace {

int Warnings(const eng::CaptureLogSink& sink) {
    int n = 0;
    for (const auto& l : sink.lines)
        n += l.level == eng::LogLevel::Warning ? 1 : 0;
    return n;
}

}  // namespace

TEST(MissWarnings, ATagLookupThatFindsNothingWarnsOnceNamingTheCallerAndTheTag) {
    // Each flag looks for the enemy area as it wakes; the second flag's miss and
    // the lookups after the load are the same news and stay quiet.
    const std::string flags = R"({"name": "Flag 1", "components": [{"class": "Flag"}]},
                                 {"name": "Flag 2", "components": [{"class": "Flag"}]})";
    const struct Case {
        const char* what;
        std::string area;
        int warnings;
    } cases[] = {
        {"no object carries the tag", "", 1},
        {"the tagged object is inactive", R"(, {"name": "Area", "tag": "Enemy/Area", "active": false})", 1},
        {"the tagged object is there", R"(, {"name": "Area", "tag": "Enemy/Area"})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::SceneFixture f;
        ASSERT_TRUE(f.LoadText(R"({"objects": [)" + flags + c.area + "]}")) << f.error;
        const auto* flag = f.world.Find("Flag 2")->GetComponent<game::Flag>();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(game::FindTagged(*flag, game::tags::kEnemyArea) != nullptr, c.warnings == 0);
        EXPECT_EQ(Warnings(f.log.sink), c.warnings);
        if (c.warnings) {
            EXPECT_EQ(f.log.sink.Count(R"(Flag on "Flag 1" found no active object tagged "Enemy/Area" (warned once))"),
                      1);
        }
    }
}

TEST(MissWarnings, EachCallerClassAndEachRunIsToldOfItsOwnMiss) {
    testing_support::SceneFixture f;
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "Flag", "components": [{"class": "Flag"}]},
                                           {"name": "Sign", "components": [{"class": "Portal"}]}]})"))
        << f.error;
    f.log.sink.lines.clear();
    const eng::Component& portal = *f.world.Find("Sign")->GetComponent<game::Portal>();
    EXPECT_EQ(game::FindTagged(portal, game::tags::kEnemyArea), nullptr);
    EXPECT_EQ(f.log.sink.Count(R"(Portal on "Sign" found no active object tagged "Enemy/Area")"), 1);

    // A new current world is a new run of the game.
    eng::World next;
    { game::ScopedCurrentWorld other(next); }
    EXPECT_EQ(game::FindTagged(portal, game::tags::kEnemyArea), nullptr);
    EXPECT_EQ(f.log.sink.Count(R"(Portal on "Sign" found no active object tagged "Enemy/Area")"), 2);
}
