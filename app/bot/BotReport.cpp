/*
 * Turns successive world views into a play record: a CSV timeline, a printed summary and a JSON
 * summary. Observe compares each view with the one it kept before, so building, upgrades, won
 * waves and coin movements are inferred from differences. What it finds gathers in milestones_,
 * which the rows and both summaries read. Row prints the wave and coin totals as Observe last left
 * them, so a view should be observed before its row is written. The first row with a player in
 * view also fixes the plot columns for the rest of the timeline.
 */
#include "app/bot/BotReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <tuple>

#include "app/common/OutputFile.h"

namespace stackstead::bot {

namespace {

std::string Clock(double seconds) {
    // Rounds to the nearest second before splitting, so 59.5 gives "1:00" and not "0:60". Minutes
    // are not carried into hours: 3725 gives "62:05".
    char buf[32];
    const int s = static_cast<int>(seconds + 0.5);
    std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
    return buf;
}

const char* kToolNames[3] = {"axe", "pickaxe", "stack"};

// Seconds after the player was last at a sale, chest or reward that a coin
// still landing counts as paid by it: the flights take about a second.
constexpr double kCoinFlightSeconds = 8;

// Names with their numbers in number order ("Property -1", "Property 2", "Property
// 10"), so that the timeline's columns stand as the village numbers its plots.
bool NumberOrder(const std::string& a, const std::string& b) {
    // The key is stem, whether digits follow, then the signed number. "Property -1" becomes
    // ("Property ", true, -1), and a bare stem sorts ahead of its numbered names because false is
    // less than true.
    const auto split = [](const std::string& s) {
        size_t end = s.size();
        while (end > 0 && std::isdigit(static_cast<unsigned char>(s[end - 1])))
            --end;
        const bool minus = end > 0 && s[end - 1] == '-' && end < s.size();
        const size_t stem = minus ? end - 1 : end;
        long long number = 0;
        // The bound is tested before each multiplication, so the number stays below ten million
        // million and a long run of digits cannot overflow.
        for (size_t i = end; i < s.size() && number < 1'000'000'000'000LL; ++i)
            number = number * 10 + (s[i] - '0');
        return std::make_tuple(s.substr(0, stem), end < s.size(), minus ? -number : number);
    };
    const auto ka = split(a), kb = split(b);
    // Different names can share a key, such as "Plot 2" and "Plot 02"; comparing the text then
    // keeps the order definite.
    return ka != kb ? ka < kb : a < b;
}

}  // namespace

bool BotReport::OpenTimeline(const std::string& path, std::string& error) {
    timelinePath_ = path;
    timeline_.open(path, std::ios::out | std::ios::trunc);
    if (!timeline_) {
        error = "cannot write the timeline " + path;
        return false;
    }
    return true;
}

// Views without a player are skipped whole, last_ included, so the next comparison reaches back to
// the last view that had one.
void BotReport::Observe(const WorldView& view, double now) {
    if (!view.playerFound) return;
    if (view.tutorialRunning) tutorialSeen_ = true;
    if (!milestones_.tutorialDone && tutorialSeen_ && (!view.tutorialRunning || view.tutorialStagesDone)) {
        milestones_.tutorialDone = now;
        Note("tutorial done");
    }
    // The restart button stays usable over many views, so only its first appearance counts as a
    // defeat. waveCount holds the waves won, hence the one being lost is waveCount + 1. A wave
    // that was not seen running is entered with a furthest value of 1.
    const bool lose = view.loseRestart.usable;
    if (lose && !loseShown_) {
        milestones_.defeats.push_back({now, view.waveCount + 1, view.TowerLevels() > 0});
        milestones_.waves.push_back({view.waveCount + 1, waveRunning_ ? waveFurthest_ : 1, false});
        waveRunning_ = false;
        Note("wave " + std::to_string(view.waveCount + 1) + " lost");
    }
    loseShown_ = lose;
    if (seen_ && (view.waveActive || view.inWaveMode || last_.waveActive))
        milestones_.watchingSeconds += now - lastNow_;
    if (view.waveActive && !waveRunning_) {
        waveRunning_ = true;
        waveFurthest_ = 0;
    }
    if (waveRunning_) waveFurthest_ = std::max(waveFurthest_, view.furthestEnemy);
    // Must run before last_ is replaced below, since it takes the difference between the two
    // views.
    Income(view, now);
    // Plots are matched by index, so a changed list size skips the comparison, tool levels and won
    // waves included, and a changed name skips that plot.
    if (seen_ && view.plots.size() == last_.plots.size()) {
        for (size_t i = 0; i < view.plots.size(); ++i) {
            const Plot& p = view.plots[i];
            if (p.level <= last_.plots[i].level || p.name != last_.plots[i].name) continue;
            Note("built " + p.name + " level " + std::to_string(p.level));
            if (!milestones_.firstProperty) milestones_.firstProperty = now;
            if (p.tower && !milestones_.firstTower) milestones_.firstTower = now;
        }
        const ToolState* now3[3] = {&view.axe, &view.pickaxe, &view.stack};
        const ToolState* was3[3] = {&last_.axe, &last_.pickaxe, &last_.stack};
        for (int i = 0; i < 3; ++i)
            if (now3[i]->level > was3[i]->level)
                Note(std::string("upgraded ") + kToolNames[i] + " to level " + std::to_string(now3[i]->level));
        if (view.waveCount > last_.waveCount) {
            milestones_.waves.push_back({view.waveCount, waveFurthest_, true});
            waveRunning_ = false;
            Note("wave " + std::to_string(view.waveCount) + " won");
            // Keeps entry i as the time of wave i + 1. If the count jumps from 1 to 3, waves 2 and
            // 3 get the same time; a wave won again after a restart adds nothing here, so its
            // first time stands.
            while (static_cast<int32_t>(milestones_.waveWon.size()) < view.waveCount)
                milestones_.waveWon.push_back(now);
        }
    }
    last_ = view;
    lastNow_ = now;
    seen_ = true;
}

void BotReport::Income(const WorldView& view, double now) {
    // The source is remembered because coins may land after the panel has closed. A result screen
    // outranks the merchant's panel, which outranks a shrinking chest list.
    if (view.resultShown) {
        source_ = CoinSource::Wave;
        sourceAt_ = now;
    } else if (view.merchantPanel) {
        source_ = CoinSource::Sale;
        sourceAt_ = now;
    } else if (seen_ && view.chests.size() < last_.chests.size()) {
        source_ = CoinSource::Chest;
        sourceAt_ = now;
    }
    // A restart starts a new village: its counts are no income and no spending.
    const bool reset = view.PropertyLevels() < last_.PropertyLevels() || view.waveCount < last_.waveCount;
    if (!seen_ || reset) return;
    const int64_t coins = static_cast<int64_t>(view.counts[3]) - last_.counts[3];
    const int64_t gems = static_cast<int64_t>(view.counts[4]) - last_.counts[4];
    if (coins > 0) {
        // With the panel last seen at 100 s, a gain at 108 s still counts as a sale, and one at
        // 109 s goes to Other.
        const bool recent = sourceAt_ >= 0 && now - sourceAt_ <= kCoinFlightSeconds;
        milestones_.coinsFrom[static_cast<size_t>(recent ? source_ : CoinSource::Other)] += coins;
    } else {
        // The difference is zero or negative here, so subtracting it adds to the spending. Only
        // the net change is seen: 10 gained and 50 spent between two views count as 40 spent.
        milestones_.coinsSpent -= coins;
    }
    if (gems > 0)
        milestones_.gemsEarned += gems;
    else
        milestones_.gemsSpent -= gems;
}

void BotReport::Header(const WorldView& view) {
    headed_ = true;
    // Row writes its fields in this same order, so a column added here needs its value at the same
    // place there.
    for (const Plot& p : view.plots)
        plotNames_.push_back(p.name);
    std::sort(plotNames_.begin(), plotNames_.end(), NumberOrder);
    timeline_ << "second";
    for (const char* c : kCountNames)
        timeline_ << ',' << c;
    timeline_ << ",stack";
    for (const std::string& n : plotNames_)
        timeline_ << ',' << n;
    timeline_ << ",axe,pickaxe,stack_level,wave,furthest,gems_spent";
    for (const char* source : kCoinSourceNames)
        timeline_ << ",coins_" << source;
    timeline_ << ",events\n";
}

void BotReport::Row(const WorldView& view, int64_t second) {
    if (!timeline_.is_open()) {
        // Without a timeline nothing would use up the events, so they are dropped to keep the list
        // from growing.
        pending_.clear();
        return;
    }
    if (!view.playerFound) return;  // between scenes: the events wait for the next row
    if (!headed_) Header(view);
    timeline_ << second;
    for (int32_t c : view.counts)
        timeline_ << ',' << c;
    timeline_ << ',' << view.stackUsed;
    for (const std::string& name : plotNames_) {
        // A plot missing from this view is written as level 0, which keeps the later columns in
        // place.
        int32_t level = 0;
        for (const Plot& p : view.plots)
            if (p.name == name) level = p.level;
        timeline_ << ',' << level;
    }
    char furthest[16];
    // Reset only when the next wave starts, so rows between waves repeat the last wave's value.
    std::snprintf(furthest, sizeof furthest, "%.3f", static_cast<double>(waveFurthest_));
    timeline_ << ',' << view.axe.level << ',' << view.pickaxe.level << ',' << view.stack.level << ',' << view.waveCount
              << ',' << furthest << ',' << milestones_.gemsSpent;
    for (int64_t coins : milestones_.coinsFrom)
        timeline_ << ',' << coins;
    timeline_ << ",\"";
    for (size_t i = 0; i < pending_.size(); ++i)
        timeline_ << (i ? "; " : "") << pending_[i];
    timeline_ << "\"\n";
    pending_.clear();
}

void BotReport::PrintSummary(std::ostream& out, const std::string& outcome, double simulated, double wall) const {
    auto at = [](const std::optional<double>& t) { return t ? Clock(*t) : std::string("never"); };
    out << "simulated " << Clock(simulated) << " in " << static_cast<int>(wall * 10 + 0.5) / 10.0
        << " s of wall time\n";
    out << "tutorial done:   " << at(milestones_.tutorialDone) << "\n";
    out << "first property:  " << at(milestones_.firstProperty) << "\n";
    out << "first tower:     " << at(milestones_.firstTower) << "\n";
    for (size_t i = 0; i < milestones_.waveWon.size(); ++i) {
        // Time since the previous win, or since zero for the first wave: wins at 300 and 420 s
        // print (+5:00) and (+2:00).
        const double took = milestones_.waveWon[i] - (i ? milestones_.waveWon[i - 1] : 0);
        out << "wave " << (i + 1) << " won:" << (i + 1 < 10 ? "      " : "     ") << Clock(milestones_.waveWon[i])
            << " (+" << Clock(took) << ")\n";
    }
    for (const Defeat& d : milestones_.defeats)
        out << "wave " << d.wave << " lost:     " << Clock(d.at) << (d.towerStanding ? " with a tower standing" : "")
            << "\n";
    out << outcome << "\n";
}

bool BotReport::WriteSummary(const std::string& path, const std::string& outcome, double simulated, double wall,
                             std::string& error) const {
    nlohmann::json j;
    // A milestone not reached becomes null, where the printed summary says "never".
    auto opt = [](const std::optional<double>& t) { return t ? nlohmann::json(*t) : nlohmann::json(nullptr); };
    j["outcome"] = outcome;
    j["simulatedSeconds"] = simulated;
    j["wallSeconds"] = wall;
    j["tutorialDone"] = opt(milestones_.tutorialDone);
    j["firstProperty"] = opt(milestones_.firstProperty);
    j["firstTower"] = opt(milestones_.firstTower);
    j["waveWon"] = milestones_.waveWon;
    // Made an array from the start, so a run without defeats writes [] and not null.
    nlohmann::json defeats = nlohmann::json::array();
    for (const Defeat& d : milestones_.defeats)
        defeats.push_back({{"at", d.at}, {"wave", d.wave}, {"towerStanding", d.towerStanding}});
    j["defeats"] = defeats;
    nlohmann::json waves = nlohmann::json::array();
    for (const WaveTension& w : milestones_.waves)
        waves.push_back({{"wave", w.wave}, {"furthest", w.furthest}, {"won", w.won}});
    j["waves"] = waves;
    for (size_t i = 0; i < milestones_.coinsFrom.size(); ++i)
        j["coinsFrom"][kCoinSourceNames[i]] = milestones_.coinsFrom[i];
    j["coinsSpent"] = milestones_.coinsSpent;
    j["sales"] = milestones_.sales;
    j["gemsEarned"] = milestones_.gemsEarned;
    j["gemsSpent"] = milestones_.gemsSpent;
    j["watchingSeconds"] = milestones_.watchingSeconds;
    return WriteWholeFile(path, j.dump(2) + "\n", "the summary", error);
}

bool BotReport::CloseTimeline(std::string& error) {
    // A timeline that was not opened counts as success. Row does not check its writes, so trouble
    // with the stream is reported here.
    if (!timeline_.is_open() || CloseChecked(timeline_)) return true;
    error = "cannot write the timeline " + timelinePath_;
    return false;
}

}  // namespace stackstead::bot
