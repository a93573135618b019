/*
 * Puts a preferences object over a damaged file in a temporary folder, once per kind of damage,
 * with the log captured. A case first reads the switches and checks the single warning, then
 * changes one switch. A second object then reads the same folder, so the last checks see what is
 * on disk and not what the first object remembers.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "game/core/DataFolder.h"
#include "game/core/PlayerPreferences.h"

using game::PlayerPreferences;

namespace {

// A file that cannot give a switch leaves it unknown (the scene's value stands),
// says so once naming the file and the field, and the next change writes a good file.
TEST(PlayerPreferences, ABadFileOrFieldIsNamedOnceAndReplacedAtTheNextChange) {
    struct Case {
        const char* name;
        const char* text;
        const char* named;  // besides the file
        std::optional<bool> haptics;
    };
    const Case cases[] = {
        {"not JSON", "{\"sound\": fal", "not a JSON object", std::nullopt},
        {"not an object", "[false]", "not a JSON object", std::nullopt},
        {"a field not a switch", R"({"sound": "off", "haptics": true})", "\"sound\" is not true or false", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const auto file = dir.path() / PlayerPreferences::kFileName;
        testing_support::WriteText(file, c.text);
        PlayerPreferences prefs{game::DataFolder(dir.path())};
        eng::ScopedLogCapture log;
        // Asked twice on purpose: the count of one log line below holds only if the second read
        // does not warn again.
        EXPECT_EQ(prefs.Get(PlayerPreferences::kSound), std::nullopt);
        EXPECT_EQ(prefs.Get(PlayerPreferences::kSound), std::nullopt);
        EXPECT_EQ(prefs.Get(PlayerPreferences::kHaptics), c.haptics);
        ASSERT_EQ(log.sink.lines.size(), 1u);
        EXPECT_EQ(log.sink.lines[0].level, eng::LogLevel::Warning);
        EXPECT_NE(log.sink.lines[0].text.find(file.string()), std::string::npos) << log.sink.lines[0].text;
        EXPECT_NE(log.sink.lines[0].text.find(c.named), std::string::npos) << log.sink.lines[0].text;

        ASSERT_TRUE(prefs.Set(PlayerPreferences::kSound, false));
        PlayerPreferences reread{game::DataFolder(dir.path())};
        EXPECT_EQ(reread.Get(PlayerPreferences::kSound), false);
        // In the third case haptics was readable as true, so it must survive a write that changes
        // sound alone; in the first two it stays unknown.
        EXPECT_EQ(reread.Get(PlayerPreferences::kHaptics), c.haptics);
    }
}

}  // namespace
