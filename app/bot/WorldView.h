#pragma once
// What a player can see of the village at one moment, read from the world and
// never written to it: counts, the carried stack, the tools, the plots and what
// each still needs, the nodes standing, the stalls, the flag, chests, the
// tutorial's arrows, the wave and the screens with their buttons' rectangles.
// Each read starts from the scene anew, so a reload after a restart is seen at
// once and no reference outlives the objects it names.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace eng {
class World;
}

namespace stackstead::bot {

// Wood, stone, iron, coins, gems, in the game's resource order.
using Counts = std::array<int32_t, 5>;
inline constexpr const char* kCountNames[5] = {"wood", "stone", "iron", "coins", "gems"};

// A place on the ground the player walks into: a trigger volume's box on x and z.
struct Zone {
    bool present = false;
    eng::Vec2 min{}, max{};
    eng::Vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(eng::Vec2 p, float margin = 0) const {
        return p.x >= min.x + margin && p.x <= max.x - margin && p.y >= min.y + margin && p.y <= max.y - margin;
    }
};

struct Plot {
    std::string name;  // "Property 3"
    int32_t level = 0;
    int32_t lastLevel = 0;
    bool tower = false;  // its next building shoots
    bool open = false;   // shown, with a level left to build
    Counts missing{};    // what the current level still needs
    Zone zone;
    int32_t MissingTotal() const;
};

struct Node {
    int type = 0;  // 0 wood, 1 stone, 2 iron
    eng::Vec2 position{};
};

struct Button {
    bool usable = false;
    eng::Rect rect{};
};

struct ToolState {
    int32_t level = 0;
    int32_t nextPrice = 0;  // 0 when none is on sale
    float rateNow = 0;      // units a second of the work it speeds up, as a measure
    float rateNext = 0;
};

class WorldView {
public:
    // One line per object the view reads by path that `world` lacks, naming the
    // path, what the bot wants it for and where the path breaks; empty when every
    // one is there. A rename in the scene files that misses one would leave the
    // bot blind to a panel or a button and stuck far into its run.
    static std::string MissingObjects(const eng::World& world);

    // Fills every field from `world`; false when the scene has no player yet.
    bool Read(eng::World& world);

    bool playerFound = false;
    eng::Vec2 player{};
    // The world directions of the joystick's right and up, on x and z.
    eng::Vec2 stickRight{1, 0}, stickUp{0, 1};
    float stickRadius = 0;  // screen pixels a full deflection takes
    Counts counts{};
    Counts carried{};  // pieces on the back by type (flying ones included)
    int32_t stackUsed = 0, stackCapacity = 0;
    size_t piecesFlying = 0;
    ToolState axe, pickaxe, stack;
    std::vector<Plot> plots;
    std::vector<Node> nodes;
    std::vector<eng::Vec2> chests;  // unopened
    Zone merchantZone, blacksmithZone, flagZone;
    // Units one sale takes and the coins it pays, by wood, stone, iron.
    std::array<int32_t, 3> saleUnits{}, salePays{};
    std::array<Button, 3> sellButtons;     // wood, stone, iron
    std::array<Button, 3> upgradeButtons;  // axe, pickaxe, stack
    bool merchantPanel = false, blacksmithPanel = false;

    // The tutorial: running, every stage latched, and the arrow shown (if any).
    bool tutorialRunning = false;
    bool tutorialStagesDone = false;
    std::string arrowName;
    eng::Vec2 arrowAt{};
    bool introTour = false;

    int32_t waveCount = 0;
    int32_t cooldown = 0;
    bool waveActive = false;
    bool inWaveMode = false;
    int32_t enemiesLeft = 0;
    // How far along the road the furthest living enemy is, from 0 at its start to
    // 1 at the village entrance; -1 when no enemy walks.
    float furthestEnemy = -1;

    // Screens and their buttons.
    bool mainMenu = false;
    Button loseRestart, winContinue, levelStart, resume, collect;
    bool resultShown = false;
    bool levelStarted = false;

    int32_t PropertyLevels() const;
    int32_t TowerLevels() const;
};

}  // namespace stackstead::bot
