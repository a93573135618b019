#pragma once
// What every front end does to get the game going: register the classes, read the
// scene files, install the services on the data folder, make the world, load the
// first scene. Front ends then call Frame once a frame.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/common/Options.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/TouchSimulator.h"
#include "engine/scene/SceneLoader.h"
#include "game/core/Services.h"

namespace stackstead {

struct GameOptions {
    std::string scene = "Main";
    std::filesystem::path assets;   // empty: found next to the program or the working folder
    std::filesystem::path dataDir;  // empty: the player's data folder
    bool scratchData = false;       // dataDir was made for this run and goes with it
    // Nobody can put a settings file in dataDir (a browser's storage), so unset
    // settings are no news, as in a scratch folder.
    bool settingsOutOfReach = false;
    uint64_t seed = 1;
    int screenWidth = 1080, screenHeight = 1920;
    float pixelsPerPoint = 1;  // screen pixels per device-independent pixel (eng::UiRoster)
};

// The most frames one run takes: far past any playtest, and far from the int range.
inline constexpr uint64_t kMaxFrames = 10000000;

// The options every program takes, with the same names, ranges and defaults:
// --scene, --seed, --assets, --data-dir, --keep-data, --input and --log.
void DeclareGameOptions(Options& options);
// Their values into `game` (assets and data folder as given, empty when not).
void ReadGameOptions(const Options& options, GameOptions& game);
// The level of --log.
eng::LogLevel LogLevelOf(const Options& options);

// The folder with scenes/ in it: `hint` if given, else assets/ beside the program
// or above it (build trees), else ./assets.
std::filesystem::path FindAssets(const std::filesystem::path& hint, const char* argv0);

class GameApp {
public:
    GameApp() = default;
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // Returns false with `error` (file, object, field) when the game cannot start.
    bool Start(const GameOptions& options, std::string& error);
    // One frame: the touches of `fingers`, then the world's step.
    void Frame(float realSeconds);

    eng::World& world() { return *world_; }
    eng::TouchSimulator& fingers() { return fingers_; }
    // The loader of the scene files, for its templates (valid once started).
    eng::SceneLoader& loader() { return *loader_; }
    game::Services& services() { return *services_; }
    // Sends the quit to the game (saves happen there) and ends the world.
    void Quit();

private:
    std::unique_ptr<game::Services> services_;
    std::unique_ptr<eng::SceneLoader> loader_;
    std::unique_ptr<eng::World> world_;
    eng::TouchSimulator fingers_;
    bool quit_ = false;
};

}  // namespace stackstead
