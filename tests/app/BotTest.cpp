// The scripted player on the real village, and the two judges of a run: the
// dead-end detector and the report's reading of events off successive looks.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/bot/BotPlayer.h"
#include "app/bot/BotReport.h"
#include "app/bot/BotSession.h"
#include "app/bot/DeadEndDetector.h"
#include "app/bot/WorldView.h"
#include "engine/core/Log.h"
#include "engine/input/TouchSimulator.h"
#include "game/core/TestSupport.h"

namespace {

using stackstead::bot::BotReport;
using stackstead::bot::DeadEndDetector;
using stackstead::bot::Plot;
using stackstead::bot::WorldView;

WorldView Village() {
    WorldView v;
    v.playerFound = true;
    v.stackCapacity = 20;
    Plot tower;
    tower.name = "Property 0";
    tower.tower = true;
    tower.open = true;
    Plot house;
    house.name = "Property 1";
    house.open = true;
    v.plots = {tower, house};
    return v;
}

}  // namespace

// From no save, by touches alone: the intro tour, the tutorial, the first tower,
// and its first wave won, with no defeat on the way, whoever plays: each profile
// leaves the tutorial's plots alone. About a simulated minute and a half a run;
// well under a second of wall time on a release build, a few on a debug one.
TEST(Bot, EveryProfilePlaysFromNoSaveToTheFirstWonWave) {
    using stackstead::bot::Profile;
    for (const char* name : {"good", "one-tower", "tools-first", "hoarder"}) {
        SCOPED_TRACE(name);
        const std::optional<Profile> profile = stackstead::bot::ProfileNamed(name);
        ASSERT_TRUE(profile);
        EXPECT_STREQ(stackstead::bot::NameOf(*profile), name);
        testing_support::TempDir data;
        eng::ScopedLogCapture quiet;
        stackstead::bot::SessionConfig config;
        config.game.assets = STACKSTEAD_SOURCE_DIR "/assets";
        config.game.dataDir = data.path();
        config.maxSeconds = 300;
        config.wavesWanted = 1;
        config.profile = *profile;
        stackstead::bot::BotSession session(config);
        std::ostringstream bar;
        ASSERT_EQ(session.Run(bar), stackstead::bot::Outcome::Done) << session.message();
        const auto& m = session.report().milestones();
        ASSERT_TRUE(m.firstTower) << "no tower was built";
        ASSERT_TRUE(m.tutorialDone) << "the tutorial did not end";
        ASSERT_EQ(m.waveWon.size(), 1u);
        EXPECT_LE(*m.firstTower, m.waveWon[0]);
        EXPECT_LE(*m.tutorialDone, m.waveWon[0] + 1);
        EXPECT_TRUE(m.defeats.empty());
        ASSERT_EQ(m.waves.size(), 1u);
        EXPECT_TRUE(m.waves[0].won);
        EXPECT_GT(m.waves[0].furthest, 0) << "the first wave's enemies were never seen on the road";
        EXPECT_GT(m.watchingSeconds, 0);
        if (*profile == Profile::Hoarder) {
            EXPECT_EQ(m.sales, 0);
            EXPECT_EQ(m.coinsFrom[static_cast<size_t>(stackstead::bot::CoinSource::Chest)], 0);
        }
    }
    EXPECT_FALSE(stackstead::bot::ProfileNamed("Good"));
    EXPECT_FALSE(stackstead::bot::ProfileNamed(""));
}

// A rename in the scene files that keeps the scene loading (every reference in
// them follows it) but misses the bot would leave it blind to the wave's result
// and stuck far into a run; it stops at the start instead, naming what it reads.
TEST(Bot, AtTheStartAnObjectItReadsThatTheSceneLacksStopsTheRunNamingIt) {
    testing_support::TempDir copy, data;
    std::filesystem::copy(STACKSTEAD_SOURCE_DIR "/assets", copy.path() / "assets",
                          std::filesystem::copy_options::recursive);
    for (const char* file : {"scenes/Main.json", "scenes/Main/Canvas.json"}) {
        const std::filesystem::path at = copy.path() / "assets" / file;
        std::string text = testing_support::ReadText(at);
        for (size_t i = 0; (i = text.find("Wave Result\"", i)) != std::string::npos; i += 3)
            text.replace(i, 12, "Wave Tally\"");
        for (size_t i = 0; (i = text.find("Wave Result/", i)) != std::string::npos; i += 3)
            text.replace(i, 12, "Wave Tally/");
        testing_support::WriteText(at, text);
    }
    eng::ScopedLogCapture quiet;
    stackstead::bot::SessionConfig config;
    config.game.assets = copy.path() / "assets";
    config.game.dataDir = data.path();
    config.maxSeconds = 60;
    stackstead::bot::BotSession session(config);
    std::ostringstream bar;
    ASSERT_EQ(session.Run(bar), stackstead::bot::Outcome::StartFailed) << session.message();
    EXPECT_EQ(session.message(),
              "the bot reads \"Canvas/Wave Result\" (to see a wave's result) and the scene has no such object: "
              "\"Canvas\" has no child \"Wave Result\"\n"
              "the bot reads \"Canvas/Wave Result/Collect\" (to collect a wave's reward) and the scene has no such "
              "object: \"Canvas\" has no child \"Wave Result\"");
    EXPECT_EQ(session.simulatedSeconds(), 0) << "not a frame was played";
}

// Coins and gems leave the counts the moment the bot stops in a zone, so it
// walks there to pay only when it holds all that the level still misses.
TEST(Bot, PaysCoinsAndGemsIntoAPlotOnlyWhenItHoldsAllThatIsMissing) {
    struct Case {
        int32_t coinsMissing, coinsHeld, gemsMissing, gemsHeld;
        bool delivers;
    };
    const Case cases[] = {
        {0, 0, 10, 10, true}, {0, 0, 10, 25, true},  {0, 0, 10, 9, false},
        {20, 20, 0, 0, true}, {20, 19, 0, 0, false}, {20, 20, 10, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "coins " << c.coinsHeld << "/" << c.coinsMissing << ", gems " << c.gemsHeld
                                        << "/" << c.gemsMissing);
        WorldView v = Village();
        v.levelStarted = true;
        v.plots[1].missing[3] = c.coinsMissing;
        v.plots[1].missing[4] = c.gemsMissing;
        v.counts[3] = c.coinsHeld;
        v.counts[4] = c.gemsHeld;
        v.plots[1].zone = {true, {4, 4}, {6, 6}};
        eng::TouchSimulator fingers;
        stackstead::bot::BotPlayer bot(fingers, {720, 1280});
        bot.Act(v, 1);
        EXPECT_EQ(bot.Doing().rfind("delivering to Property 1", 0) == 0, c.delivers) << bot.Doing();
    }
}

// A tools-first player buys the levels still short of two each before any
// other, even when another tool's next level would pay back sooner.
TEST(Bot, ToolsFirstBuysTheLevelsShortOfTheMarkFirst) {
    using stackstead::bot::Profile;
    for (const auto& [profile, tool] : {std::pair{Profile::Good, "axe"}, std::pair{Profile::ToolsFirst, "stack"}}) {
        SCOPED_TRACE(stackstead::bot::NameOf(profile));
        WorldView v = Village();
        v.levelStarted = true;
        v.plots[0].level = 1;
        v.counts[3] = 300;
        v.axe = {2, 250, 1, 2};
        v.pickaxe = {2, 250, 1, 2};
        v.stack = {1, 100, 30, 40};
        eng::TouchSimulator fingers;
        stackstead::bot::BotPlayer bot(fingers, {720, 1280}, profile);
        bot.Act(v, 1);
        EXPECT_EQ(bot.Doing(), std::string("buying a level of the ") + tool);
    }
}

// The flag's zone holds a tower plot's builder zone, and standing still there
// hands the stack to that plot (a second tower for a one-tower player, the
// wrong plot for a good one): the bot stands in the flag's zone clear of it,
// and anywhere in it once that plot is finished.
TEST(Bot, StandsAtTheFlagClearOfOpenPlots) {
    using stackstead::bot::Profile;
    struct Case {
        Profile profile;
        eng::Vec2 at;
        bool plotOpen;
        bool moves;
    };
    const Case cases[] = {
        {Profile::Good, {-4, -21}, true, true},
        {Profile::OneTower, {-4, -21}, true, true},
        {Profile::OneTower, {-1.2f, -22}, true, false},
        {Profile::Good, {-4, -21}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << stackstead::bot::NameOf(c.profile) << " at " << c.at.x << ", " << c.at.y
                                        << (c.plotOpen ? "" : ", plot finished"));
        WorldView v = Village();
        v.levelStarted = true;
        v.plots[0].level = 1;
        v.plots[0].open = false;
        v.plots[1].open = false;
        Plot second;
        second.name = "Property 9";
        second.tower = true;
        second.open = c.plotOpen;
        second.missing[0] = c.plotOpen ? 12 : 0;
        second.zone = {true, {-5.2f, -22.4f}, {-2.8f, -20}};
        v.plots.push_back(second);
        v.flagZone = {true, {-5.5f, -24.5f}, {-0.5f, -19.5f}};
        v.player = c.at;
        v.carried[0] = 12;
        v.stackUsed = 12;
        eng::TouchSimulator fingers;
        stackstead::bot::BotPlayer bot(fingers, {720, 1280}, c.profile);
        bot.Act(v, 1);
        EXPECT_EQ(bot.Doing(), "standing at the flag for wave 1");
        EXPECT_EQ(fingers.IsDown(0), c.moves);
    }
}

TEST(Bot, DeadEndIsNoRiseForThePatienceWhateverFalls) {
    struct Case {
        const char* what;
        void (*change)(WorldView&);  // applied at every look after the first
        bool stuck;
    };
    const Case cases[] = {
        {"nothing changes", [](WorldView&) {}, true},
        {"counts only fall", [](WorldView& v) { v.counts[3] -= 1; }, true},
        {"the stack moves but no count rises", [](WorldView& v) { v.stackUsed = (v.stackUsed + 1) % 3; }, true},
        {"wood rises", [](WorldView& v) { v.counts[0] += 1; }, false},
        {"a plot rises", [](WorldView& v) { v.plots[1].level += 1; }, false},
        {"a tool rises", [](WorldView& v) { v.pickaxe.level += 1; }, false},
        {"the wave count rises", [](WorldView& v) { v.waveCount += 1; }, false},
    };
    for (const Case& c : cases) {
        DeadEndDetector detector(300);
        WorldView v = Village();
        v.counts = {0, 0, 0, 1000, 5};
        bool stuck = false;
        for (int second = 0; second <= 600; second += 100) {
            if (second > 0) c.change(v);
            stuck = detector.Observe(v, second);
        }
        EXPECT_EQ(stuck, c.stuck) << c.what;
    }
    // A rise just inside the patience keeps it going; the clock starts from it.
    DeadEndDetector detector(300);
    WorldView v = Village();
    EXPECT_FALSE(detector.Observe(v, 0));
    EXPECT_FALSE(detector.Observe(v, 299));
    v.counts[1] = 1;
    EXPECT_FALSE(detector.Observe(v, 299.5));
    EXPECT_FALSE(detector.Observe(v, 599));
    EXPECT_TRUE(detector.Observe(v, 599.5));

    v.player = {3.25f, -7.5f};
    v.stackUsed = 20;
    const std::string said = DeadEndDetector::Describe(v, "delivering to Property 1");
    for (const char* part : {"stone 1", "stack 20/20", "(3.2, -7.5)", "trying: delivering to Property 1"})
        EXPECT_NE(said.find(part), std::string::npos) << part << " not in: " << said;
}

TEST(Bot, ReportReadsMilestonesOffTheLooks) {
    BotReport report;
    WorldView v = Village();
    v.tutorialRunning = true;
    report.Observe(v, 0);
    v.plots[1].level = 1;  // a house first: a property, not a tower
    report.Observe(v, 10);
    v.plots[0].level = 1;
    report.Observe(v, 20);
    v.tutorialRunning = false;
    report.Observe(v, 30);
    v.waveCount = 2;  // two at once are both won then
    report.Observe(v, 40);
    v.loseRestart.usable = true;
    report.Observe(v, 50);
    report.Observe(v, 51);  // the same lose screen is one defeat
    // The restart: a fresh village, and the waves count from 0 again; a win
    // already had is not had again.
    v = Village();
    report.Observe(v, 60);
    v.waveCount = 1;
    report.Observe(v, 70);

    const auto& m = report.milestones();
    EXPECT_EQ(m.firstProperty, 10);
    EXPECT_EQ(m.firstTower, 20);
    EXPECT_EQ(m.tutorialDone, 30);
    EXPECT_EQ(m.waveWon, (std::vector<double>{40, 40}));
    ASSERT_EQ(m.defeats.size(), 1u);
    EXPECT_EQ(m.defeats[0].wave, 3);
    EXPECT_TRUE(m.defeats[0].towerStanding);
}

TEST(Bot, TimelineColumnsStandInThePlotsNumberOrder) {
    const std::string path = ::testing::TempDir() + "bot-columns.csv";
    {
        BotReport report;
        std::string error;
        ASSERT_TRUE(report.OpenTimeline(path, error)) << error;
        WorldView v = Village();
        v.plots.clear();
        for (const char* name : {"Property 10", "Property -1", "Property 2", "Property 0", "Gate"}) {
            Plot p;
            p.name = name;
            p.level = static_cast<int32_t>(std::string(name).size());  // a value to find in its column
            v.plots.push_back(p);
        }
        report.Row(v, 0);
    }
    std::ifstream in(path);
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_NE(header.find(",stack,Gate,Property -1,Property 0,Property 2,Property 10,axe,"), std::string::npos)
        << header;
    EXPECT_NE(row.find(",4,11,10,10,11,"), std::string::npos) << row;
    std::remove(path.c_str());
}

// The timeline and the summary count as written only when every byte reached the
// file: on a full disk (here /dev/full, which takes the open and fails each write)
// both once reported success and left nothing.
TEST(Bot, ATimelineOrSummaryThatCannotBeWrittenToTheEndIsAnError) {
    BotReport report;
    std::string error;
    ASSERT_TRUE(report.OpenTimeline("/dev/full", error)) << error;
    report.Row(Village(), 0);
    EXPECT_FALSE(report.CloseTimeline(error));
    EXPECT_EQ(error, "cannot write the timeline /dev/full");
    error.clear();
    EXPECT_FALSE(report.WriteSummary("/dev/full", "won 1 waves", 90, 1, error));
    EXPECT_NE(error.find("cannot write the summary /dev/full"), std::string::npos) << error;

    // A good pair still writes.
    testing_support::TempDir dir;
    const std::string timeline = (dir.path() / "t.csv").string(), summary = (dir.path() / "s.json").string();
    BotReport good;
    ASSERT_TRUE(good.OpenTimeline(timeline, error)) << error;
    good.Row(Village(), 0);
    EXPECT_TRUE(good.CloseTimeline(error)) << error;
    EXPECT_TRUE(good.WriteSummary(summary, "won 1 waves", 90, 1, error)) << error;
    EXPECT_NE(testing_support::ReadText(summary).find("\"outcome\": \"won 1 waves\""), std::string::npos);
    EXPECT_NE(testing_support::ReadText(timeline).find("second,"), std::string::npos);
}

// Tension, income by source, gems spent and the time watching, read off looks as
// a run would give them: coins land a few looks after what paid them, and a
// restart's fresh counts are neither income nor spending.
TEST(Bot, ReportPutsEachWavesFurthestEnemyAndEachCoinToItsSource) {
    using stackstead::bot::CoinSource;
    const std::string path = ::testing::TempDir() + "bot-income.csv";
    stackstead::bot::Milestones m;
    {
        BotReport report;
        std::string error;
        ASSERT_TRUE(report.OpenTimeline(path, error)) << error;
        WorldView v = Village();
        v.plots[0].level = 1;
        v.counts = {0, 0, 0, 10, 5};
        v.chests = {{4, 4}};
        double now = 0;
        auto look = [&](double seconds) {
            now += seconds;
            report.Observe(v, now);
        };
        look(0);
        // Wave 1: the enemies walk to 0.55 of the road, then fall back as they die.
        v.waveActive = true;
        for (float share : {0.1f, 0.55f, 0.3f, -1.0f}) {
            v.furthestEnemy = share;
            look(1);
        }
        v.waveActive = false;
        v.waveCount = 1;
        v.resultShown = true;
        look(1);
        v.resultShown = false;
        v.counts[3] += 7;  // the reward's coins land after the panel closed
        v.counts[4] += 2;
        look(2);
        v.merchantPanel = true;
        look(1);
        v.merchantPanel = false;
        v.counts[3] += 4;
        look(1);
        v.chests.clear();
        look(1);
        v.counts[3] += 3;
        look(1);
        v.counts[3] += 1;  // long after anything that pays
        look(30);
        v.counts[3] -= 20;
        v.counts[4] -= 6;
        look(1);
        report.Row(v, 50);
        // Wave 2 reaches the gate and is lost; the restart's new village counts nothing.
        v.waveActive = true;
        v.furthestEnemy = 0.9f;
        look(1);
        v.furthestEnemy = 1;
        look(1);
        v.waveActive = false;
        v.loseRestart.usable = true;
        look(1);
        v = Village();
        v.counts = {0, 0, 0, 0, 10};
        look(1);
        m = report.milestones();
    }  // the timeline is complete once the report is gone

    ASSERT_EQ(m.waves.size(), 2u);
    EXPECT_EQ(m.waves[0].wave, 1);
    EXPECT_FLOAT_EQ(m.waves[0].furthest, 0.55f);
    EXPECT_TRUE(m.waves[0].won);
    EXPECT_EQ(m.waves[1].wave, 2);
    EXPECT_FLOAT_EQ(m.waves[1].furthest, 1);
    EXPECT_FALSE(m.waves[1].won);
    EXPECT_EQ(m.coinsFrom[static_cast<size_t>(CoinSource::Wave)], 7);
    EXPECT_EQ(m.coinsFrom[static_cast<size_t>(CoinSource::Sale)], 4);
    EXPECT_EQ(m.coinsFrom[static_cast<size_t>(CoinSource::Chest)], 3);
    EXPECT_EQ(m.coinsFrom[static_cast<size_t>(CoinSource::Other)], 1);
    EXPECT_EQ(m.coinsSpent, 20);
    EXPECT_EQ(m.gemsEarned, 2);
    EXPECT_EQ(m.gemsSpent, 6);
    // Four looks of wave 1 and the one that saw it end, two of wave 2 and its end.
    EXPECT_DOUBLE_EQ(m.watchingSeconds, 4 + 1 + 2 + 1);

    std::ifstream in(path);
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_NE(header.find(",wave,furthest,gems_spent,coins_sale,coins_chest,coins_wave,coins_other,events"),
              std::string::npos)
        << header;
    EXPECT_NE(row.find(",1,0.550,6,4,3,7,1,\""), std::string::npos) << row;
    in.close();
    std::remove(path.c_str());
}
