// The scripted player on the real village, and the two judges of a run: the
// dead-end detector and the report's reading of events off successive looks.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/bot/BotReport.h"
#include "app/bot/BotSession.h"
#include "app/bot/DeadEndDetector.h"
#include "app/bot/WorldView.h"
#include "engine/core/Log.h"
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
// and its first wave won, with no defeat on the way. About a simulated minute and
// a half; well under a second of wall time on a release build, a few on a debug one.
TEST(Bot, PlaysFromNoSaveToTheFirstWonWave) {
    testing_support::TempDir data;
    eng::ScopedLogCapture quiet;
    stackstead::bot::SessionConfig config;
    config.game.assets = STACKSTEAD_SOURCE_DIR "/assets";
    config.game.dataDir = data.path();
    config.maxSeconds = 300;
    config.wavesWanted = 1;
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
