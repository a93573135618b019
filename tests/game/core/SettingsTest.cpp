/*
 * Runs the settings code against a temporary data folder and scoped environment variables, and
 * judges it by the values returned and by the captured log. Shape checks and masking are called
 * directly; the remaining tests go through Settings::Load, with the folder, the variables and the
 * log capture set up before the call, so that the capture holds what that load wrote. Warnings
 * picks the warnings out of a capture and Mentions looks for words in one of them, so a message
 * may be reworded around the words a test names.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "game/core/DataFolder.h"
#include "game/core/Settings.h"

using game::Settings;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {

// Recognisable values: a full one must never show up in the log.
const std::string kKey = std::string(40, 'A') + "-" + std::string(41, 'b') + "Zk9q";  // 86
// Same length as kKey but a different ending, so a test can tell by value which source won.
const std::string kOtherKey = std::string(82, 'Q') + "x7-w";                          // 86
const std::string kToken = "abcd1234wxyz";
const std::string kOtherToken = "zzzz0000qrst";

// The result points into sink.lines instead of copying, so use it only while the sink lives and
// its lines stay where they are. The order is that of logging, which the callers rely on when they
// compare by index.
std::vector<const eng::LogLine*> Warnings(const eng::CaptureLogSink& sink) {
    std::vector<const eng::LogLine*> out;
    for (const auto& l : sink.lines)
        if (l.level == eng::LogLevel::Warning) out.push_back(&l);
    return out;
}

// The words may stand in any order and may overlap; an empty list matches any line.
bool Mentions(const eng::LogLine& line, const std::vector<std::string>& words) {
    for (const auto& w : words)
        if (line.text.find(w) == std::string::npos) return false;
    return true;
}

}  // namespace

// Both validators see each value, so a good key must also fail as a token and the reverse.
TEST(Settings, ValuesAreCheckedAgainstTheirShape) {
    struct Case {
        std::string value;
        bool key;
        bool token;
    };
    // The invalid rows sit right beside the valid shape: a length one off on either side, or a
    // single wrong character in a value of the right length. That way a check that tests only the
    // length, or only the alphabet, fails here.
    const Case cases[] = {
        {kKey, true, false},
        {std::string(86, '-'), true, false},
        {kKey.substr(1), false, false},                 // 85
        {kKey + "a", false, false},                     // 87
        {std::string(85, 'a') + "_", false, false},     // not a letter, digit or hyphen
        {std::string(85, 'a') + "\xc3", false, false},  // not ASCII
        {kToken, false, true},
        {"abcd1234wxy", false, false},    // 11
        {"abcd1234wxyz0", false, false},  // 13
        {"Abcd1234wxyz", false, false},   // upper case
        {"abcd-234wxyz", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settings::IsValidAdSdkKey(c.value), c.key) << c.value;
        EXPECT_EQ(Settings::IsValidAttributionToken(c.value), c.token) << c.value;
    }
}

TEST(Settings, MaskShowsAtMostTheLastFourCharacters) {
    EXPECT_EQ(game::MaskSecret(kKey), "...Zk9q");
    EXPECT_EQ(game::MaskSecret(kToken), "...wxyz");
    // With seven characters the last four would give away more than half of the value, so only the
    // length is shown.
    EXPECT_EQ(game::MaskSecret("abc1234"), "(7 characters)");
    EXPECT_EQ(game::MaskSecret(""), "(0 characters)");
}

TEST(Settings, LoadTable) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // contents of settings.json; nullopt: no file
        // nullopt and "" are separate inputs with the same outcome: the file is consulted. Any
        // other value decides the result, even a malformed one.
        std::optional<std::string> envKey;
        std::optional<std::string> envToken;
        // An empty string here means that no usable value was found, whether it was missing or
        // rejected.
        std::string key;    // expected result
        std::string token;  // expected result
        // One entry per expected warning: words it must contain ("@file" is the
        // settings file's path).
        std::vector<std::vector<std::string>> warnings;
    };
    // Each raw string ends just inside a JSON quote, so the values land between quotes. Neither
    // needs escaping, as letters, digits and hyphens are plain in JSON.
    const std::string good = R"({"adSdkKey":")" + kKey + R"(","attributionToken":")" + kToken + R"("})";
    // The two values are judged apart: cutting two characters off the key leaves 86 - 2 = 84,
    // which costs the key and one warning while the token still loads. A file that cannot be
    // parsed costs both, hence two warnings, unless the environment supplies them. If it supplies
    // both, a single warning says that the file is ignored; if it supplies only the token, just
    // the key is warned about.
    const Case cases[] = {
        {"nothing anywhere",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         "",
         "",
         {{"adSdkKey", "STACKSTEAD_AD_SDK_KEY", "@file"},
          {"attributionToken", "STACKSTEAD_ATTRIBUTION_TOKEN", "@file"}}},
        {"good file", good, std::nullopt, std::nullopt, kKey, kToken, {}},
        {"good environment", std::nullopt, kKey, kToken, kKey, kToken, {}},
        {"environment over file", good, kOtherKey, kOtherToken, kOtherKey, kOtherToken, {}},
        {"environment over file, one value", good, std::nullopt, kOtherToken, kKey, kOtherToken, {}},
        {"empty environment falls back to the file", good, "", "", kKey, kToken, {}},
        {"malformed key in file",
         R"({"adSdkKey":")" + kKey.substr(2) + R"(","attributionToken":")" + kToken + R"("})",
         std::nullopt,
         std::nullopt,
         "",
         kToken,
         {{"@file", "adSdkKey", "malformed", "84 characters"}}},
        {"malformed token in file",
         R"({"adSdkKey":")" + kKey + R"(","attributionToken":"ABCD1234WXYZ"})",
         std::nullopt,
         std::nullopt,
         kKey,
         "",
         {{"@file", "attributionToken", "malformed"}}},
        {"malformed environment wins over a good file",
         good,
         kKey + "x",
         std::nullopt,
         "",
         kToken,
         {{"STACKSTEAD_AD_SDK_KEY", "malformed"}}},
        {"key of the wrong type",
         R"({"adSdkKey":86,"attributionToken":")" + kToken + R"("})",
         std::nullopt,
         std::nullopt,
         "",
         kToken,
         {{"@file", "adSdkKey", "not a string"}}},
        {"one key missing from the file",
         R"({"attributionToken":")" + kToken + R"("})",
         std::nullopt,
         std::nullopt,
         "",
         kToken,
         {{"adSdkKey", "not set", "@file"}}},
        {"file is not JSON",
         R"({"adSdkKey": ")" + kKey,
         std::nullopt,
         std::nullopt,
         "",
         "",
         {{"@file", "adSdkKey", "not valid JSON"}, {"@file", "attributionToken", "not valid JSON"}}},
        {"a number past the double range gives its line, never the text",
         "{\n\"attributionToken\": \"" + kToken + "\",\n\"adSdkKey\":1e309}",
         std::nullopt,
         std::nullopt,
         "",
         "",
         {{"@file", "adSdkKey", "not valid JSON (at line 3)"}, {"@file", "attributionToken", "not valid JSON"}}},
        {"a syntax error gives the line, never the text",
         "{\n\"attributionToken\": \"" + kToken + "\",\n\"adSdkKey\": \"" + kKey + "\" \"",
         std::nullopt,
         std::nullopt,
         "",
         "",
         {{"@file", "adSdkKey", "not valid JSON (at line 3)"}, {"@file", "attributionToken", "not valid JSON"}}},
        {"file is not an object",
         R"([")" + kKey + R"("])",
         std::nullopt,
         kToken,
         "",
         kToken,
         {{"@file", "adSdkKey", "JSON object"}}},
        {"broken file while the environment has both",
         "{,",
         kKey,
         kToken,
         kKey,
         kToken,
         {{"@file", "not valid JSON", "ignored"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each row matters, because a problem already warned about for a folder
        // is not warned about again. With a shared one, later rows would come up short of
        // warnings.
        TempDir dir;
        game::DataFolder folder(dir.path());
        const std::string filePath = folder.File(Settings::kFileName).string();
        // An empty file string would still create a file; only nullopt leaves the folder without
        // one.
        if (c.file) WriteText(filePath, *c.file);
        // Both variables are put under control for each row, nullopt included, so the result
        // depends on the row and not on the shell that started the tests.
        ScopedEnv envKey(Settings::kAdSdkKeyEnv, c.envKey);
        ScopedEnv envToken(Settings::kAttributionTokenEnv, c.envToken);
        eng::ScopedLogCapture log;

        Settings s = Settings::Load(folder);
        EXPECT_EQ(s.adSdkKey, c.key);
        EXPECT_EQ(s.attributionToken, c.token);

        auto warnings = Warnings(log.sink);
        // This has to be an ASSERT: the loop below indexes c.warnings by the number of warnings
        // logged, and would read past its end if there were more. A mismatch also ends the test,
        // so later rows do not run.
        ASSERT_EQ(warnings.size(), c.warnings.size());
        // Compared by position, so the order counts too: where both values have a problem, the
        // key's warning comes before the token's.
        for (size_t i = 0; i < warnings.size(); ++i) {
            // Copied because the table is const and the file's path is known only now that the
            // folder exists.
            std::vector<std::string> words = c.warnings[i];
            for (auto& w : words)
                if (w == "@file") w = filePath;
            EXPECT_TRUE(Mentions(*warnings[i], words)) << warnings[i]->text;
        }
        // Looks at lines of all levels, not just warnings, and for the secrets of all rows. The
        // cut and the lengthened key are listed as well, since a rejected value is the one most
        // tempting to quote in a message.
        for (const auto& line : log.sink.lines)
            for (const std::string& secret : {kKey, kOtherKey, kToken, kOtherToken, kKey.substr(2), kKey + "x"})
                EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
}

TEST(Settings, AGoodValueIsLoggedMaskedWithItsSource) {
    TempDir dir;
    game::DataFolder folder(dir.path());
    ScopedEnv envKey(Settings::kAdSdkKeyEnv, kKey);
    ScopedEnv envToken(Settings::kAttributionTokenEnv, kToken);
    eng::ScopedLogCapture log;
    // The returned settings are dropped on purpose; only the log matters here.
    Settings::Load(folder);
    // One unbroken phrase, so the name, the masked value and the source must stand together in the
    // same line.
    EXPECT_TRUE(log.sink.Contains("adSdkKey ...Zk9q from environment variable STACKSTEAD_AD_SDK_KEY"));
    EXPECT_TRUE(log.sink.Contains("attributionToken ...wxyz from environment variable STACKSTEAD_ATTRIBUTION_TOKEN"));
}

TEST(Settings, AProblemWarnsOnceForADataFolderUntilItChanges) {
    TempDir dir;
    // One folder serves all the runs, because what was already warned about is remembered for it.
    // The runs therefore build on each other and cannot be reordered.
    game::DataFolder folder(dir.path());
    ScopedEnv envToken(Settings::kAttributionTokenEnv, std::nullopt);
    ScopedEnv noKey(Settings::kAdSdkKeyEnv, std::nullopt);
    struct Run {
        const char* name;
        std::optional<std::string> key;  // in the environment
        std::vector<std::string> warned;
        std::vector<std::string> noted;  // as information, warned about before
    };
    // The third run is the turning point: a good key clears the remembered problem, so its absence
    // in the fourth run is news and warns again. The token stays unset throughout, so it warns
    // once and is only noted in the four runs after that.
    const Run runs[] = {
        {"first run", std::nullopt, {"adSdkKey not set", "attributionToken not set"}, {}},
        {"same problems", std::nullopt, {}, {"adSdkKey not set", "attributionToken not set"}},
        {"the key is set", kKey, {}, {"attributionToken not set"}},
        {"the key is gone again", std::nullopt, {"adSdkKey not set"}, {"attributionToken not set"}},
        {"a different problem with the key",
         "short",
         {"STACKSTEAD_AD_SDK_KEY is malformed"},
         {"attributionToken not set"}},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.name);
        ScopedEnv envKey(Settings::kAdSdkKeyEnv, r.key);
        // A fresh capture for each run keeps the lines of earlier runs out of the counts.
        eng::ScopedLogCapture log;
        Settings::Load(folder);
        const auto warnings = Warnings(log.sink);
        ASSERT_EQ(warnings.size(), r.warned.size());
        for (size_t i = 0; i < warnings.size(); ++i)
            EXPECT_TRUE(Mentions(*warnings[i], {r.warned[i]})) << warnings[i]->text;
        // Only information lines with this phrase count, so other information logged by a load
        // does not disturb the comparison.
        std::vector<std::string> noted;
        for (const auto& l : log.sink.lines)
            if (l.level == eng::LogLevel::Info && l.text.find("warned about before") != std::string::npos)
                noted.push_back(l.text);
        // Checking both counts also catches a problem that is reported at the wrong level or at
        // both levels.
        ASSERT_EQ(noted.size(), r.noted.size());
        for (size_t i = 0; i < noted.size(); ++i)
            EXPECT_NE(noted[i].find(r.noted[i]), std::string::npos) << noted[i];
    }
}

// A folder made for one scripted run can hold no settings file, so "not set" is
// no news there; a malformed value from the environment still is.
TEST(Settings, AScratchFolderOnlyWarnsAboutWhatTheEnvironmentGot) {
    TempDir dir;
    game::DataFolder folder(dir.path(), /*scratch=*/true);
    ScopedEnv envKey(Settings::kAdSdkKeyEnv, std::string("short"));
    ScopedEnv envToken(Settings::kAttributionTokenEnv, std::nullopt);
    eng::ScopedLogCapture log;
    Settings::Load(folder);
    const auto warnings = Warnings(log.sink);
    // Exactly one: a second warning would mean that the unset token was treated as a problem.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(Mentions(*warnings[0], {"STACKSTEAD_AD_SDK_KEY is malformed"})) << warnings[0]->text;
    // The missing token must still leave a trace in the log, though not as a warning.
    EXPECT_TRUE(log.sink.Contains("attributionToken not set"));
}
