#pragma once
// What a run did: a timeline (one CSV row per simulated second with the counts,
// the stack, every plot's and tool's level, the wave count and the events of that
// second) and the milestones a designer asks about first: when the tutorial
// ended, when the first plot and the first tower rose, when each wave was won,
// and every defeat.

#include <array>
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

// How near one wave came: the furthest share of the road any of its enemies
// walked (0 the road's start, 1 the village entrance).
struct WaveTension {
    int32_t wave = 0;  // from 1
    float furthest = 0;
    bool won = false;
};

// Where coins came from. A rise is put down to what the player was last seen at
// within a few seconds, as coins fly in one by one after a sale, a chest or the
// wave's reward; anything else (the tutorial's top-up) is `other`.
enum class CoinSource { Sale, Chest, Wave, Other };
inline constexpr const char* kCoinSourceNames[4] = {"sale", "chest", "wave", "other"};

struct Milestones {
    std::optional<double> tutorialDone, firstProperty, firstTower;
    std::vector<double> waveWon;  // entry i: when wave i + 1 was first won
    std::vector<Defeat> defeats;
    std::vector<WaveTension> waves;      // every wave that ended, in order, restarts included
    std::array<int64_t, 4> coinsFrom{};  // by CoinSource
    int64_t coinsSpent = 0, gemsEarned = 0, gemsSpent = 0;
    int32_t sales = 0;           // presses at the merchant that sold
    double watchingSeconds = 0;  // a wave running or the camera on it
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
    void Note(const std::string& event) {
        if (event.rfind("sold ", 0) == 0) ++milestones_.sales;
        pending_.push_back(event);
    }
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
    // Coins and gems gained and spent since the last look.
    void Income(const WorldView& view, double now);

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
    double lastNow_ = 0;
    float waveFurthest_ = 0;  // the running wave's, or the last one's once it ended
    bool waveRunning_ = false;
    CoinSource source_ = CoinSource::Other;
    double sourceAt_ = -1;
};

}  // namespace stackstead::bot
