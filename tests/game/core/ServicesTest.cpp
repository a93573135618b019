/*
 * Runs the game's services against real files in temporary folders, from finding the data folder
 * up to saving through an atomic file write. Tests judge a call by what it returns, what the files
 * then hold and which warnings were captured. Failures come either from the layout of the folder,
 * such as a directory where a file belongs, or from FileCalls whose write or fsync is replaced. A
 * log capture sees only what is logged while it lives, so its place in a test decides which
 * warnings are counted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "game/core/Services.h"

using game::HapticType;
using game::ProgressionStatus;
using nlohmann::json;
using testing_support::ReadText;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteText;

namespace fs = std::filesystem;

namespace {

// Parses the file line by line. The newline that ends the file yields no extra entry, so the size
// of the result is the number of reports; a blank line in between would throw, since empty text is
// not JSON.
std::vector<json> FileLines(const fs::path& p) {
    std::vector<json> out;
    std::istringstream in(ReadText(p));
    for (std::string line; std::getline(in, line);)
        out.push_back(json::parse(line));  // throws, failing the test, on a bad line
    return out;
}

// The fields a report is about, without its sequence number and time.
json Essence(json e) {
    // `e` is a copy, so the caller's line still has its seq and time for the checks that follow.
    e.erase("seq");
    e.erase("time");
    return e;
}

// Counts lines of exactly the Warning level; the debug lines that reports leave do not count.
int WarningCount(const eng::CaptureLogSink& sink) {
    int n = 0;
    for (const auto& l : sink.lines)
        n += l.level == eng::LogLevel::Warning ? 1 : 0;
    return n;
}

}  // namespace

// ---------------------------------------------------------------- data folder

TEST(DataFolder, ResolvesOverrideThenXdgThenHome) {
    struct Case {
        const char* name;
        // nullopt means the variable is not set at all, which is a different case from being set
        // to an empty text.
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // An XDG value counts only if it is an absolute path: "rel/data" and the empty one both fall
    // through to HOME and give /h/.local/share/stackstead. A relative HOME is passed over too, and
    // then the result is an empty path, not one below the current directory.
    const Case cases[] = {
        {"xdg", "/x/data", "/h", "/x/data/stackstead"},
        {"home", std::nullopt, "/h", "/h/.local/share/stackstead"},
        {"relative xdg is ignored", "rel/data", "/h", "/h/.local/share/stackstead"},
        {"empty xdg", "", "/h", "/h/.local/share/stackstead"},
        {"relative home is ignored", std::nullopt, "h", ""},
        {"nothing", std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set or removed in every case, so the values of the machine running
        // the tests cannot decide a result.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(game::DataFolder().Path(), fs::path(c.expected));
        // A folder given by the caller wins over the environment and is used as it stands, with no
        // "stackstead" added.
        EXPECT_EQ(game::DataFolder("/given").Path(), fs::path("/given"));
    }
}

TEST(DataFolder, IsMadeOnFirstWriteNotBefore) {
    TempDir dir;
    // Neither level exists yet, so the parent has to be made along with the folder.
    const fs::path where = dir.path() / "a" / "b";
    game::Services services(where);
    EXPECT_EQ(services.saveStore->Load("GameData", "fresh"), "fresh");
    // The first write here is a line in the event log; the second half of the test gets there
    // through a save instead.
    services.analytics->Initialize();
    EXPECT_TRUE(fs::is_directory(where)) << "the first report made it";

    TempDir other;
    const fs::path later = other.path() / "c";
    game::Services second(later);
    EXPECT_EQ(second.saveStore->Load("GameData", "fresh"), "fresh");
    EXPECT_FALSE(fs::exists(later)) << "a read does not make it";
    EXPECT_TRUE(second.saveStore->Save("GameData", "{}"));
    EXPECT_TRUE(fs::is_directory(later));
}

TEST(DataFolder, NoFolderAtAllMeansWarningsNotCrashes) {
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    // Captured before the services are made, so a warning from their construction would count
    // towards the two expected at the end.
    eng::ScopedLogCapture log;
    game::Services services;
    ASSERT_TRUE(services.dataFolder.Path().empty());
    EXPECT_FALSE(services.saveStore->Save("GameData", "x"));
    EXPECT_EQ(services.saveStore->Load("GameData", "d"), "d");
    services.publisherAnalytics->GameStart();
    // The report has no file to go to and is still handed out from memory.
    EXPECT_EQ(services.eventLog.TakeEvents().size(), 1u);
    EXPECT_EQ(WarningCount(log.sink), 2);
}

// ---------------------------------------------------------------- event log

TEST(EventLog, EveryReportIsAJsonLineInOrderAndADebugLine) {
    TempDir dir;
    // Makes these services the ones GetServices returns; the assertion below proves that before
    // the rest relies on it.
    game::ScopedServices scoped(dir.path());
    game::Services& s = game::GetServices();
    ASSERT_EQ(&s, &scoped.services);
    eng::ScopedLogCapture log;

    // The game manager's calls of one short session.
    s.publisherAnalytics->HideDebugOverlay();
    s.analytics->Initialize();
    s.publisherAnalytics->GameStart();
    s.publisherAnalytics->LevelStart(1, 0);
    s.analytics->ProgressionEvent(ProgressionStatus::Start, "LevelStarted");
    s.publisherAnalytics->LevelComplete(1, 1);
    s.analytics->ProgressionEvent(ProgressionStatus::Complete, "LevelFinished");
    s.publisherAnalytics->LevelFail(2, 0);
    s.analytics->ProgressionEvent(ProgressionStatus::Fail, "LevelFail");
    s.analytics->ProgressionEvent(ProgressionStatus::Undefined, "LevelRestart");
    s.publisherAnalytics->LevelRestart(2, 0);

    // Ten entries for eleven calls: HideDebugOverlay is no report and shows up only as a log text.
    // Reports of both sdks share one list, in the order of the calls.
    const std::vector<json> expected = {
        {{"sdk", "analytics"}, {"event", "Initialize"}},
        {{"sdk", "publisher"}, {"event", "GameStart"}},
        {{"sdk", "publisher"}, {"event", "LevelStart"}, {"level", 1}, {"attempt", 0}},
        {{"sdk", "analytics"}, {"event", "Progression"}, {"status", "Start"}, {"name", "LevelStarted"}},
        {{"sdk", "publisher"}, {"event", "LevelComplete"}, {"level", 1}, {"attempt", 1}},
        {{"sdk", "analytics"}, {"event", "Progression"}, {"status", "Complete"}, {"name", "LevelFinished"}},
        {{"sdk", "publisher"}, {"event", "LevelFail"}, {"level", 2}, {"attempt", 0}},
        {{"sdk", "analytics"}, {"event", "Progression"}, {"status", "Fail"}, {"name", "LevelFail"}},
        {{"sdk", "analytics"}, {"event", "Progression"}, {"status", "Undefined"}, {"name", "LevelRestart"}},
        {{"sdk", "publisher"}, {"event", "LevelRestart"}, {"level", 2}, {"attempt", 0}},
    };
    const auto lines = FileLines(dir.path() / "events.jsonl");
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(Essence(lines[i]), expected[i]);
        // The numbering starts at 1 and runs on across the sdks, so the tenth line has seq 10.
        EXPECT_EQ(lines[i]["seq"], i + 1);
        EXPECT_TRUE(lines[i]["time"].is_string());
    }

    auto taken = s.eventLog.TakeEvents();
    ASSERT_EQ(taken.size(), expected.size());
    // Compared whole this time, seq and time included: memory and file must hold the same report,
    // not two made a moment apart.
    EXPECT_EQ(taken.front(), lines.front());
    EXPECT_TRUE(s.eventLog.TakeEvents().empty()) << "only what came since the last call";
    s.publisherAnalytics->GameStart();
    ASSERT_EQ(s.eventLog.TakeEvents().size(), 1u);

    // Tells a report's debug line by the quoted "sdk" key. Eleven are due: ten from the session
    // and one from the GameStart just above.
    int debugReports = 0;
    for (const auto& l : log.sink.lines)
        debugReports += l.level == eng::LogLevel::Debug && l.text.find("\"sdk\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(debugReports, static_cast<int>(expected.size()) + 1);
    EXPECT_TRUE(log.sink.Contains("debug overlay"));
    EXPECT_EQ(WarningCount(log.sink), 0);
}

TEST(EventLog, AppendsToTheFileOfAnEarlierRun) {
    TempDir dir;
    { game::Services(dir.path()).publisherAnalytics->GameStart(); }
    { game::Services(dir.path()).publisherAnalytics->GameStart(); }
    // Each Services above lives for a single statement, so the second one finds a file the first
    // has left. Two lines show that it added to the file and did not start it over.
    EXPECT_EQ(FileLines(dir.path() / "events.jsonl").size(), 2u);
}

TEST(EventLog, AnUnwritableFileWarnsOnceAndKeepsTheReports) {
    TempDir dir;
    fs::create_directories(dir.path() / "events.jsonl");  // a folder where the file should be
    game::Services s(dir.path());
    eng::ScopedLogCapture log;
    for (int i = 0; i < 3; ++i)
        s.publisherAnalytics->LevelStart(1, 0);
    // Three reports fail to reach the file but give one warning; a warning per report would fill
    // the log for as long as the file stays unwritable.
    EXPECT_EQ(WarningCount(log.sink), 1);
    EXPECT_TRUE(log.sink.Contains((dir.path() / "events.jsonl").string()));
    EXPECT_EQ(s.eventLog.TakeEvents().size(), 3u);
}

TEST(EventLog, ALineGoesToTheFileWholeOrNotAtAll) {
    TempDir dir;
    const fs::path file = dir.path() / "events.jsonl";
    // An earlier run stopped in the middle of a line.
    WriteText(file, "{\"seq\":1,\"sdk\":\"publisher\",\"event\":\"GameStart\"}\n{\"seq\":2,\"sd");
    // The disk fills up halfway through the second line of this run.
    int writes = 0;
    // Lets a test replace single system calls; those left alone keep their defaults.
    game::FileCalls calls;
    // The second call passes on only half of the bytes and returns that smaller count, as write
    // does when space runs out. It counts calls, not lines, so the test relies on the first line
    // going out in exactly one call.
    calls.write = [&](int fd, const void* data, size_t size) {
        return ::write(fd, data, ++writes == 2 ? size / 2 : size);
    };
    game::EventLog events{game::DataFolder(dir.path()), calls};
    eng::ScopedLogCapture log;
    for (int level = 1; level <= 3; ++level)
        events.Record({{"sdk", "publisher"}, {"event", "LevelStart"}, {"level", level}});

    const auto lines = FileLines(file);  // every line is whole JSON
    // Left are the whole line of the earlier run, level 1 and level 3. Half of level 2 did reach
    // the file and has to be taken out again: otherwise level 3 would be joined to it, and parsing
    // that line would throw.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "GameStart");
    EXPECT_EQ(lines[1]["level"], 1);
    EXPECT_EQ(lines[2]["level"], 3);
    // The torn piece is {"seq":2,"sd and that is 12 bytes.
    EXPECT_TRUE(log.sink.Contains("dropped a torn last line of 12 bytes from " + file.string()));
    EXPECT_TRUE(log.sink.Contains("cannot write " + file.string()));
    // One for the torn line found at the start and one for the short write; the third record goes
    // through without another.
    EXPECT_EQ(WarningCount(log.sink), 2);
    EXPECT_EQ(events.TakeEvents().size(), 3u) << "memory keeps what the file could not";
}

// ---------------------------------------------------------------- ads and attribution

TEST(AdsAndAttribution, RecordTheirStartsMaskedAndSendNothing) {
    TempDir dir;
    game::Services s(dir.path());
    // 82 characters and 4 more make 86, which is accepted here; the 14 characters used in the next
    // test are not.
    const std::string key = std::string(82, 'k') + "-9Ab";
    const std::string token = "abcd1234wxyz";
    eng::ScopedLogCapture log;

    int initialised = 0;
    // Added before Initialize, and expected to have run by the time Initialize returns: the count
    // is checked right after it, with no update in between.
    s.adMediation->AddInitializedHandler([&] { ++initialised; });
    s.adMediation->SetSdkKey(key);
    s.adMediation->Initialize();
    EXPECT_EQ(initialised, 1);

    game::AttributionConfig config;
    config.appToken = token;
    config.environment = game::AttributionEnvironment::Production;
    config.allowSuppressLogLevel = true;
    config.logLevel = game::AttributionLogLevel::Info;
    config.sendInBackground = true;
    s.attribution->Start(config);
    s.attribution->Start(config);  // a second start is ignored

    const auto events = s.eventLog.TakeEvents();
    // Setting the key is no report of its own, and the second Start adds none, which leaves one
    // event each.
    ASSERT_EQ(events.size(), 2u);
    // Of the key, three dots and the last four characters remain, enough to tell two keys apart
    // without giving either away.
    EXPECT_EQ(Essence(events[0]), (json{{"sdk", "ads"}, {"event", "Initialize"}, {"key", "...-9Ab"}, {"adUnits", 0}}));
    EXPECT_EQ(Essence(events[1]), (json{{"sdk", "attribution"},
                                        {"event", "Start"},
                                        {"token", "...wxyz"},
                                        {"environment", "production"},
                                        {"logLevel", "info"},
                                        {"allowSuppressLogLevel", true},
                                        {"sendInBackground", true}}));
    // The event in memory being masked does not prove that the file and the log lines are, so both
    // are searched for the full values.
    const std::string file = ReadText(dir.path() / "events.jsonl");
    EXPECT_EQ(file.find(key), std::string::npos);
    EXPECT_EQ(file.find(token), std::string::npos);
    for (const auto& l : log.sink.lines) {
        EXPECT_EQ(l.text.find(key), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find(token), std::string::npos) << l.text;
    }
    EXPECT_EQ(WarningCount(log.sink), 0);
}

TEST(AdsAndAttribution, MissingValuesAreQuietHereAndMalformedOnesWarnOnce) {
    TempDir dir;
    game::Services s(dir.path());
    eng::ScopedLogCapture log;
    // Missing values were already warned about by the settings.
    s.adMediation->SetSdkKey("");
    s.adMediation->Initialize();
    // A config left at its defaults stands for a missing token.
    s.attribution->Start({});
    EXPECT_EQ(WarningCount(log.sink), 0);

    // New services are needed because a second Start on the same ones would be ignored, as the
    // test above shows. The capture stays the same, so the count goes on from zero.
    game::Services t(dir.path());
    t.adMediation->SetSdkKey("short-key-1234");
    t.adMediation->Initialize();
    game::AttributionConfig config;
    config.appToken = "NOT-A-TOKEN!";
    t.attribution->Start(config);
    EXPECT_EQ(WarningCount(log.sink), 2);
    // A malformed value may be a real one with a typing error, so not even the warning about it
    // may quote it.
    EXPECT_FALSE(log.sink.Contains("short-key-1234"));
    EXPECT_FALSE(log.sink.Contains("NOT-A-TOKEN!"));
    const auto events = t.eventLog.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    // Left blank and not masked: the end of a malformed value is not recorded either.
    EXPECT_EQ(events[0]["key"], "");
    EXPECT_EQ(events[1]["token"], "");
}

TEST(AdsAndAttribution, SettingsAreReadOncePerRun) {
    TempDir dir;
    // Both variables are removed, since a value set on the machine running the tests would lower
    // the count of two.
    ScopedEnv envKey(game::Settings::kAdSdkKeyEnv, std::nullopt);
    ScopedEnv envToken(game::Settings::kAttributionTokenEnv, std::nullopt);
    game::Services s(dir.path());
    // Starts after the services are made. Two warnings can be seen here only because the settings
    // are read at the first GetSettings and not during construction.
    eng::ScopedLogCapture log;
    s.GetSettings();
    s.GetSettings();
    EXPECT_EQ(WarningCount(log.sink), 2) << "one per missing value, not one per lookup";
}

// ---------------------------------------------------------------- haptics

namespace {
// Takes the place of a device and keeps what it was told to play, in order, for comparison with a
// list.
struct RecordingSink : game::IHapticSink {
    std::vector<HapticType> played;
    void Play(HapticType t) override { played.push_back(t); }
};
}  // namespace

TEST(Haptics, ForwardedAndRecordedOnlyWhileTheSwitchIsOn) {
    game::Haptics haptics;
    RecordingSink sink;
    // Passes the address of a local, which has to stay alive for as long as it is set as the sink.
    haptics.SetSink(&sink);
    EXPECT_FALSE(haptics.enabled()) << "off like the game manager's switch";

    // A call while the switch is off is dropped, not kept for later: the lists compared after
    // switching on begin with SoftImpact.
    haptics.Success();
    EXPECT_TRUE(sink.played.empty());
    EXPECT_TRUE(haptics.TakeImpulses().empty());

    haptics.SetEnabled(true);
    haptics.SoftImpact();
    haptics.LightImpact();
    haptics.Success();
    haptics.Warning();
    const std::vector<HapticType> all = {HapticType::SoftImpact, HapticType::LightImpact, HapticType::Success,
                                         HapticType::Warning};
    EXPECT_EQ(sink.played, all);
    EXPECT_EQ(haptics.TakeImpulses(), all);
    // Taking the impulses also empties the list.
    EXPECT_TRUE(haptics.TakeImpulses().empty());

    // The Warning that follows must reach neither the sink nor the list, and so must not turn up
    // once the switch is on again.
    haptics.SetEnabled(false);
    haptics.Warning();
    haptics.SetSink(nullptr);
    haptics.SetEnabled(true);
    haptics.LightImpact();  // no front end: still recorded
    // Still four: the sink got neither the Warning made while off nor the LightImpact made after
    // it was removed.
    EXPECT_EQ(sink.played.size(), all.size());
    EXPECT_EQ(haptics.TakeImpulses(), std::vector<HapticType>{HapticType::LightImpact});
}

// ---------------------------------------------------------------- touch input

TEST(TouchInput, FingerDownReachesTheSubscribersOfTheMoment) {
    game::TouchInput touch;
    std::vector<std::string> calls;
    int second = 0;
    int late = 0;
    // The handler reads `second` by reference. The id is assigned only after this subscription,
    // but before the first finger goes down.
    const int first = touch.SubscribeFingerDown([&](const game::Finger& f) {
        calls.push_back("first " + std::to_string(f.index));
        touch.UnsubscribeFingerDown(second);  // removed during the raise: not called
        // `late` doubles as a flag, which relies on ids not being zero. Without the check, each
        // raise would add one more subscriber.
        if (!late) late = touch.SubscribeFingerDown([&](const game::Finger&) { calls.push_back("late"); });
    });
    second = touch.SubscribeFingerDown([&](const game::Finger&) { calls.push_back("second"); });

    touch.RaiseFingerDown({3, {10, 20}});
    // One raise makes one call: `second` was removed before its turn came, and `late` was added
    // during the raise and has to wait for the next.
    EXPECT_EQ(calls, (std::vector<std::string>{"first 3"}));
    // `first` and `late` remain.
    EXPECT_EQ(touch.subscriberCount(), 2u);

    calls.clear();
    // Here the first handler removes `second` once more, which must do nothing, and `late` now
    // gets its turn after it.
    touch.RaiseFingerDown({0, {}});
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "late"}));

    calls.clear();
    touch.UnsubscribeFingerDown(first);
    touch.UnsubscribeFingerDown(first);  // twice is harmless
    // An id that was not given out is ignored in the same way as one already removed.
    touch.UnsubscribeFingerDown(12345);
    touch.RaiseFingerDown({1, {}});
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

// ---------------------------------------------------------------- save data

TEST(SaveStore, RoundTripKeepsEveryKeyAndLeavesNoTemporaryFile) {
    TempDir dir;
    game::FileSaveStore store{game::DataFolder(dir.path())};
    // The value is JSON text itself, with quotes, an escaped line break and a letter outside
    // ASCII. The store has to treat it as plain text: escaped on its way into save.json and
    // returned byte for byte.
    const std::string record = R"({"InventorySaveData":{"wood":3},"note":"line\nbreak \"quoted\" é"})";
    EXPECT_EQ(store.Load("GameData", "none"), "none");
    EXPECT_FALSE(store.HasKey("GameData"));
    ASSERT_TRUE(store.Save("GameData", record));
    ASSERT_TRUE(store.Save("Other", ""));
    EXPECT_EQ(store.Load("GameData", "none"), record);
    EXPECT_EQ(store.Load("Other", "none"), "") << "an empty value is a value";
    EXPECT_EQ(store.Load("Missing", "none"), "none");
    // Saving under a key again replaces its value and must leave the other key in place.
    ASSERT_TRUE(store.Save("GameData", "v2"));
    EXPECT_EQ(store.Load("GameData", "none"), "v2");
    EXPECT_TRUE(store.HasKey("Other"));

    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path()))
        names.insert(e.path().filename().string());
    // The exact set of names matters: a temporary file left by one of the three saves would be a
    // fourth. The backup is there because later saves had an earlier file to keep.
    EXPECT_EQ(names, (std::set<std::string>{"save.json", "save.json.backup", game::FolderLock::kFileName}));
}

TEST(SaveStore, KeysAreDataNotPaths) {
    TempDir dir;
    fs::create_directories(dir.path() / "data");
    // The store sits one level down, so that "../escaped", if it were used as a path, would end up
    // in the temporary folder, where the check below can find it.
    game::FileSaveStore store{game::DataFolder(dir.path() / "data")};
    ASSERT_TRUE(store.Save("../escaped", "x"));
    ASSERT_TRUE(store.Save("/tmp/abs", "y"));
    EXPECT_FALSE(fs::exists(dir.path() / "escaped"));
    EXPECT_EQ(store.Load("../escaped", ""), "x");
    EXPECT_EQ(store.Load("/tmp/abs", ""), "y");
}

TEST(SaveStore, ACorruptFileGivesTheDefaultAndIsMovedAsideBeforeTheNextWrite) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // Each content fails in a different place. 1e309 lies beyond the largest double, about
    // 1.8e308; the nested case opens 300 arrays before closing one; the binary text is given its
    // length of 3 because it starts with a zero byte, which would otherwise end it at once.
    const Case cases[] = {
        {"truncated", R"({"GameData":"{\"wood)"},
        {"empty", ""},
        {"not an object", R"(["GameData"])"},
        {"binary", std::string("\0\xff\xfe", 3)},
        {"a number past the double range", R"({"GameData":"x","Coins":1e309})"},
        {"nested too deep", std::string(300, '[') + std::string(300, ']')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "save.json";
        WriteText(file, c.contents);
        game::FileSaveStore store{game::DataFolder(dir.path())};
        eng::ScopedLogCapture log;

        EXPECT_EQ(store.Load("GameData", "new game"), "new game");
        // The warning belongs to the load; nothing has been saved at this point.
        ASSERT_EQ(WarningCount(log.sink), 1);
        EXPECT_TRUE(log.sink.Contains(file.string()));

        ASSERT_TRUE(store.Save("GameData", "fresh"));
        EXPECT_EQ(store.Load("GameData", ""), "fresh");
        // One file, although both a load and a save have met the damage. The load just above
        // already reads the new save.json.
        const auto aside = store.CorruptFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadText(aside[0]), c.contents) << "the broken bytes are kept";
    }
}

TEST(SaveStore, AValueOfTheWrongTypeGivesTheDefaultWithAWarning) {
    TempDir dir;
    // The file is sound JSON, but GameData holds an object where a string is expected. That makes
    // one key fall back to its default; the file as a whole is not treated as corrupt.
    WriteText(dir.path() / "save.json", R"({"GameData":{"wood":3},"Other":"ok"})");
    game::FileSaveStore store{game::DataFolder(dir.path())};
    eng::ScopedLogCapture log;
    EXPECT_EQ(store.Load("GameData", "d"), "d");
    EXPECT_TRUE(log.sink.Contains("GameData"));
    EXPECT_TRUE(log.sink.Contains((dir.path() / "save.json").string()));
    EXPECT_EQ(store.Load("Other", "d"), "ok");
    // A write keeps the keys it does not touch.
    ASSERT_TRUE(store.Save("GameData", "s"));
    EXPECT_EQ(store.Load("Other", "d"), "ok");
}

TEST(SaveStore, AnUnreadableFileIsNeverOverwritten) {
    TempDir dir;
    fs::create_directories(dir.path() / "save.json");  // exists, cannot be read as a file
    game::FileSaveStore store{game::DataFolder(dir.path())};
    eng::ScopedLogCapture log;
    EXPECT_EQ(store.Load("GameData", "d"), "d");
    // A save keeps the keys it does not touch, so it needs the present content first. If that
    // cannot be read, writing would lose whatever is in there, and the save is refused.
    EXPECT_FALSE(store.Save("GameData", "x"));
    // A lower bound: the refused load and the refused save both have to be heard, but the exact
    // number is left open.
    EXPECT_GE(WarningCount(log.sink), 2);
    EXPECT_TRUE(fs::is_directory(dir.path() / "save.json"));
}

TEST(SaveStore, ABadlyEncodedValueIsRefusedNotWritten) {
    TempDir dir;
    game::FileSaveStore store{game::DataFolder(dir.path())};
    ASSERT_TRUE(store.Save("GameData", "kept"));
    eng::ScopedLogCapture log;
    // The bytes 0xff and 0xfe do not occur in valid UTF-8, which JSON text has to be, so the value
    // could not be stored unchanged.
    EXPECT_FALSE(store.Save("GameData", std::string("\xff\xfe", 2)));
    EXPECT_EQ(WarningCount(log.sink), 1);
    // The refusal must come before the file is touched: the earlier value is still there.
    EXPECT_EQ(store.Load("GameData", ""), "kept");
}

TEST(SaveStore, EveryCorruptFileIsKeptAsideUpToTheNewestFew) {
    TempDir dir;
    const fs::path file = dir.path() / "save.json";
    game::FileSaveStore store{game::DataFolder(dir.path())};
    eng::ScopedLogCapture log;
    // Two more than the store keeps, so exactly two have to go.
    const size_t made = game::FileSaveStore::kCorruptKept + 2;
    for (size_t i = 0; i < made; ++i) {
        // The number makes each broken file recognisable later. The save that follows finds it,
        // moves it aside and writes a good one, ready to be broken again in the next round.
        WriteText(file, "{broken " + std::to_string(i));
        ASSERT_TRUE(store.Save("GameData", "fresh"));
    }
    const auto aside = store.CorruptFiles();
    ASSERT_EQ(aside.size(), game::FileSaveStore::kCorruptKept);
    for (size_t i = 0; i < aside.size(); ++i) {
        // With i from 0, the first file left is number 2, as 0 and 1 were dropped; comparing by
        // position also proves the order.
        EXPECT_EQ(ReadText(aside[i]), "{broken " + std::to_string(i + 2)) << "oldest first, the oldest two gone";
        EXPECT_EQ(aside[i].filename().string().rfind("save.json.corrupt-", 0), 0u) << aside[i];
    }
    EXPECT_EQ(store.Load("GameData", ""), "fresh");
}

TEST(SaveStore, ASecondStoreOnTheFolderWarnsOnceAndOnlyReads) {
    TempDir dir;
    eng::ScopedLogCapture log;
    // Held by pointer so that the test can end this store, and release its lock, while the second
    // one is still alive.
    auto first = std::make_unique<game::FileSaveStore>(game::DataFolder(dir.path()));
    ASSERT_TRUE(first->Save("GameData", "first"));

    game::FileSaveStore second{game::DataFolder(dir.path())};
    EXPECT_EQ(second.Load("GameData", ""), "first") << "it reads";
    // Known after a load alone, before a save has been tried.
    EXPECT_TRUE(second.readOnly());
    EXPECT_FALSE(second.Save("GameData", "second"));
    EXPECT_FALSE(second.Save("Other", "second"));
    // One warning covers the load and both refused saves.
    EXPECT_EQ(WarningCount(log.sink), 1);
    EXPECT_TRUE(log.sink.Contains("the data folder " + dir.path().string() + " is in use"));
    EXPECT_TRUE(first->Save("GameData", "first again"));
    EXPECT_EQ(first->Load("GameData", ""), "first again");

    // Its progress is older than what the first saved: it stays read-only.
    first.reset();
    EXPECT_FALSE(second.Save("GameData", "second"));
    // A new store can save at once, so the lock is free by now. The refusal just above therefore
    // comes from what the second store settled earlier and not from the first still holding the
    // folder.
    game::FileSaveStore third{game::DataFolder(dir.path())};
    EXPECT_TRUE(third.Save("GameData", "third"));
    EXPECT_EQ(third.Load("GameData", ""), "third");
}

TEST(SaveStore, ALockFileThatCannotBeHadStillLetsTheOnlyCopySave) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and get the path of
        // the lock file as an argument.
        void (*layout)(const fs::path& lockFile);
        bool warned;   // once, naming the lock file
        bool guarded;  // a second store is still refused
    };
    const Case cases[] = {
        // Opened for reading, a flock locks as well.
        {"a folder in its place", [](const fs::path& f) { fs::create_directories(f); }, false, true},
        {"a link to nowhere: no lock file can be made",
         [](const fs::path& f) { fs::create_symlink("missing/folder/lock", f); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path lockFile = dir.path() / game::FolderLock::kFileName;
        // Has to be in place before the store first tries to take its lock.
        c.layout(lockFile);
        game::FileSaveStore store{game::DataFolder(dir.path())};
        eng::ScopedLogCapture log;
        // Several saves, so that a warning repeated at each of them would show in the count.
        for (const char* value : {"1", "2", "3"})
            EXPECT_TRUE(store.Save("GameData", value));
        EXPECT_EQ(store.Load("GameData", ""), "3");
        EXPECT_FALSE(store.readOnly());
        // Counted before the second store is made, since that one may add a warning of its own.
        EXPECT_EQ(WarningCount(log.sink), c.warned ? 1 : 0);
        EXPECT_EQ(log.sink.Contains(lockFile.string()), c.warned);
        game::FileSaveStore second{game::DataFolder(dir.path())};
        // With a folder in place of the lock file the first store still holds a lock, and the
        // second is refused. With the dangling link neither store has one, so both can save.
        EXPECT_EQ(second.Save("GameData", "second"), !c.guarded);
    }
}

TEST(SaveStore, ABackupThatCannotBeKeptDoesNotStopTheSave) {
    TempDir dir;
    game::FileSaveStore store{game::DataFolder(dir.path())};
    ASSERT_TRUE(store.Save("GameData", "1"));
    fs::create_directories(store.BackupPath() / "in the way");  // renaming over it fails
    eng::ScopedLogCapture log;
    for (const char* value : {"2", "3", "4"})
        EXPECT_TRUE(store.Save("GameData", value));
    EXPECT_EQ(store.Load("GameData", ""), "4");
    // Three saves without a backup, yet the problem is reported once.
    EXPECT_EQ(WarningCount(log.sink), 1);
    EXPECT_TRUE(log.sink.Contains("\"GameData\" was saved, but the backup could not be kept: cannot replace " +
                                  store.BackupPath().string()));
    fs::remove_all(store.BackupPath());
    ASSERT_TRUE(store.Save("GameData", "5"));
    // The backup holds the state before the latest save: 5 is in save.json, so 4 is here. A failed
    // backup is tried again at later saves and not given up for good.
    EXPECT_EQ(ReadText(store.BackupPath()), R"({"GameData":"4"})") << "kept again once it can be";
}

// ---------------------------------------------------------------- atomic writes

TEST(AtomicWrite, AFileThatCannotBeFlushedFailsTheWriteAndKeepsNoDescriptor) {
    TempDir dir;
    game::FileCalls calls;
    // Fails for regular files and lets folders through, so that the flush of the file's content is
    // the step under test. errno is set because its text is expected in the warning.
    calls.fsync = [](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    // Linux lists the open descriptors of a process in /proc/self/fd. The iterator opens one
    // itself, but does so in both counts, which cancels out.
    auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    game::FileSaveStore store{game::DataFolder(dir.path()), calls};
    eng::ScopedLogCapture log;
    EXPECT_FALSE(store.Save("GameData", "0")) << "takes the lock: one descriptor for the store's life";
    // Taken after the first save; before it, the lock's descriptor would look like a leak.
    const auto before = openDescriptors();
    // Fifty failures, so that a descriptor left open on the failing path shows as a clear
    // difference.
    for (int i = 1; i <= 50; ++i)
        EXPECT_FALSE(store.Save("GameData", std::to_string(i)));
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_TRUE(log.sink.Contains("cannot flush"));
    EXPECT_TRUE(log.sink.Contains("Input/output error"));
    // The content is flushed before the file gets its real name, so after a failed flush no
    // save.json appears.
    EXPECT_FALSE(fs::exists(dir.path() / "save.json"));
}

TEST(AtomicWrite, TwoWritersAtOnceBothSucceed) {
    TempDir dir;
    const fs::path file = dir.path() / "save.json";
    std::string innerError, error;
    game::WriteResult inner = game::WriteResult::Failed;
    game::FileCalls calls;
    // A second program writes the same file while the first is halfway.
    calls.write = [&](int fd, const void* data, size_t size) {
        // `inner` starts as Failed and doubles as a flag: once the second writer has succeeded,
        // later writes pass straight through. That writer is called without these hooks, so it
        // does not come back here.
        if (inner == game::WriteResult::Failed) inner = game::WriteFileAtomically(file, "second", innerError);
        return ::write(fd, data, size);
    };
    // Both writers are busy at the same time and need temporary files of different names; with a
    // shared one, the inner rename would take away the file the outer is still writing.
    EXPECT_EQ(game::WriteFileAtomically(file, "first", error, calls), game::WriteResult::Written) << error;
    EXPECT_EQ(inner, game::WriteResult::Written) << innerError;
    // The inner write runs to its end, rename included, inside the outer one's first write, so the
    // outer rename comes later.
    EXPECT_EQ(ReadText(file), "first") << "the last rename wins";
    // The one entry counted is the file itself.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "no temporary left";
}

TEST(AtomicWrite, AFolderThatCannotBeFlushedIsReported) {
    TempDir dir;
    game::FileCalls calls;
    // The reverse of the earlier hook: files flush normally and only the flush of the folder,
    // which makes the rename last, fails.
    calls.fsync = [](int fd) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    };
    std::string error;
    // A result of its own between success and failure: the new content is in place, but may be
    // lost if the machine stops now.
    EXPECT_EQ(game::WriteFileAtomically(dir.path() / "f", "new", error, calls), game::WriteResult::NotDurable);
    EXPECT_NE(error.find("cannot flush the folder " + dir.path().string()), std::string::npos) << error;
    EXPECT_EQ(ReadText(dir.path() / "f"), "new");

    // The store saved the value, and says it may not last.
    game::FileSaveStore store{game::DataFolder(dir.path()), calls};
    eng::ScopedLogCapture log;
    // Counts as saved because the value can be read back; the doubt about its lasting goes into
    // the warning and not into the return value.
    EXPECT_TRUE(store.Save("GameData", "v"));
    EXPECT_EQ(WarningCount(log.sink), 1);
    EXPECT_TRUE(log.sink.Contains("\"GameData\" was saved, but replaced"));
    EXPECT_EQ(store.Load("GameData", ""), "v");
}
