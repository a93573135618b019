#pragma once
// The scripted player: looks at a WorldView, picks what a sensible person would do
// next, and does it with one finger on the screen. It walks by dragging on the
// floating joystick, presses buttons by tapping their rectangles, and stands still
// where standing still is what the game asks for (a builder zone, a node being
// harvested, the flag). It never writes to the world.
//
// Its order of concerns: screens that want a tap (defeat, results, the start),
// then a running wave (it waits), then the tutorial's arrow, a chest close by, the
// flag when the wave is near, and the economy: harvest what the cheapest plot
// still misses until the stack is full, deliver it, sell what no plot needs, and
// buy the tool level that pays for itself soonest.

#include <optional>
#include <string>
#include <vector>

#include "app/bot/WorldView.h"
#include "engine/core/Math.h"

namespace eng {
class TouchSimulator;
}

namespace stackstead::bot {

// How the bot plays: `Good` as a sensible player; the others each leave out one
// part of that on purpose, so that a tuning can be judged by what the gap costs.
enum class Profile {
    Good,
    OneTower,    // never starts a second tower
    ToolsFirst,  // after the tutorial, every coin goes to the blacksmith until each tool has two levels
    Hoarder,     // never sells at the merchant, never opens a chest
};

// "good", "one-tower", "tools-first", "hoarder"; nullopt for any other word.
std::optional<Profile> ProfileNamed(const std::string& name);
const char* NameOf(Profile profile);

class BotPlayer {
public:
    // `screen` is the screen's size in pixels.
    BotPlayer(eng::TouchSimulator& fingers, eng::Vec2 screen, Profile profile = Profile::Good);

    // One decision, at `now` simulated seconds, from what `view` shows.
    void Act(const WorldView& view, double now);
    // What it is trying to do, in words.
    const std::string& Doing() const { return doing_; }
    // Events of its own making since the last call ("sold 5 wood").
    std::vector<std::string> TakeEvents();

    // Walking speed the flag's timing assumes, metres a second.
    static constexpr float kWalkSpeed = 6;

private:
    enum class Task { None, Harvest, Deliver, Sell, Upgrade, Chest, Flag, Arrow };

    void Walk(eng::Vec2 worldDirection, const WorldView& view);
    // Walks towards `target`, detouring round what blocks the way; true once
    // within `near` metres.
    bool WalkTo(eng::Vec2 target, float near, const WorldView& view, double now);
    // Walks into `zone` and stops inside; true while standing there.
    bool EnterZone(const Zone& zone, const WorldView& view, double now);
    void Release();
    // Presses the middle of `rect`; false (nothing done) while a finger is busy.
    bool Tap(const eng::Rect& rect, double now);
    bool Screens(const WorldView& view, double now);

    const Plot* Target(const WorldView& view) const;
    // Wood, stone and iron that the open plots still need, all of them together.
    Counts NeedOfAll(const WorldView& view) const;
    int HarvestType(const WorldView& view, const Plot* target) const;
    const Node* NearestNode(const WorldView& view, int type) const;
    // The tool (0 axe, 1 pickaxe, 2 stack) whose next level pays back soonest, or -1.
    int BestUpgrade(const WorldView& view) const;
    bool ShouldSell(const WorldView& view, const Plot* target) const;

    void DoHarvest(const WorldView& view, int type, double now);
    void DoDeliver(const WorldView& view, const Plot& plot, double now);
    void DoSell(const WorldView& view, const Plot* target, double now);
    void DoUpgrade(const WorldView& view, int tool, double now);

    // True while a tools-first player still has levels to buy and builds nothing.
    bool SavingForTools(const WorldView& view) const;
    // Whether this player builds on `plot` now: open, and not left out by the profile.
    bool Allowed(const WorldView& view, const Plot& plot) const;
    // The part of the flag's zone to stand in: clear of open plots' builder zones.
    Zone FlagStand(const WorldView& view) const;

    eng::TouchSimulator& fingers_;
    eng::Vec2 screen_;
    Profile profile_;
    std::string doing_ = "starting";
    std::vector<std::string> events_;

    bool down_ = false;
    bool moved_ = false;  // the finger has left the ring's centre since it went down
    eng::Vec2 stickAt_{};
    double tapDoneAt_ = -1;  // the finger is free again from here

    Task task_ = Task::None;
    std::string taskKey_;     // which plot, node or tool the task is about
    double taskSince_ = 0;    // when it began
    double standSince_ = -1;  // when the bot stopped in its zone or at its node
    int32_t lastTotal_ = 0;   // carried plus counted, to see a standing task pay
    double lastPaidAt_ = 0;
    std::string visitedArrow_;  // the arrow already walked to
    int harvestType_ = -1;      // what the harvest task gathers

    // Way finding: where the bot was a moment ago, and the detour it is on.
    eng::Vec2 checkAt_{};
    double checkTime_ = -1;
    double detourUntil_ = -1;
    eng::Vec2 detourDir_{};
    int detourSide_ = 1;
    int detours_ = 0;
};

}  // namespace stackstead::bot
