#pragma once
// What a run did: a timeline (one CSV row per simulated second with the counts,
// the stack, every plot's and tool's level, the wave count and the events of that
// second) and the milestones a designer asks about first: when the tutorial
// ended, when the first plot and the first tower rose, when each wave was won,
// and every defeat.

#include <fstream>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/bot/WorldView.h"

namespace stackstead::bot {

struct Defeat {
    double at = 0;
    int32_t wave = 0;  // the wave lost, from 1
    bool towerStanding = false;
};

struct Milestones {
    std::optional<double> tutorialDone, firstProperty, firstTower;
    std::vector<double> waveWon;  // entry i: when wave i + 1 was first won
    std::vector<Defeat> defeats;
};

class BotReport {
public:
    // Rows go to `path` from now on; false with `error` when it cannot be written.
    bool OpenTimeline(const std::string& path, std::string& error);
    // Closes the timeline; false with `error` when any row did not reach the file.
    bool CloseTimeline(std::string& error);
    // Every look the bot takes: events are read off the change since the last.
    void Observe(const WorldView& view, double now);
    // An event of the bot's own ("sold 5 wood for 6").
    void Note(const std::string& event) { pending_.push_back(event); }
    // The row of simulated second `second`.
    void Row(const WorldView& view, int64_t second);

    const Milestones& milestones() const { return milestones_; }
    // The milestones as a person reads them; `outcome` is the run's last word.
    void PrintSummary(std::ostream& out, const std::string& outcome, double simulated, double wall) const;
    // The same as one JSON object, for scripts.
    bool WriteSummary(const std::string& path, const std::string& outcome, double simulated, double wall,
                      std::string& error) const;

private:
    void Header(const WorldView& view);

    std::ofstream timeline_;
    std::string timelinePath_;
    bool headed_ = false;
    std::vector<std::string> plotNames_;
    std::vector<std::string> pending_;
    Milestones milestones_;

    bool seen_ = false;
    WorldView last_;
    bool tutorialSeen_ = false;
    bool loseShown_ = false;
};

}  // namespace stackstead::bot
