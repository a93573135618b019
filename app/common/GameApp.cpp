#include "app/common/GameApp.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ModelLibrary.h"
#include "engine/ui/UiRoster.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/flow/GameClips.h"

namespace stackstead {

void DeclareGameOptions(Options& o) {
    o.Text("--scene", "NAME", "the scene to start", "Main")
        .Whole("--seed", "N", 0, UINT64_MAX, "the seed of the world's random numbers", "1")
        .Text("--assets", "DIR", "the folder with scenes/ in it; by default assets/ beside the program or above it")
        .Text("--data-dir", "DIR",
              "the save folder (save.json, settings.json); the player's own is $XDG_DATA_HOME/stackstead, or "
              "~/.local/share/stackstead without XDG_DATA_HOME; scripted and timed runs use a new scratch folder "
              "without it")
        .Flag("--keep-data", "keep the scratch folder at exit and print its path")
        .Text("--input", "SCRIPT", "touches at times: lines of 'SECONDS down X Y', 'SECONDS move X Y', 'SECONDS up'")
        .Choice("--log", "LEVEL", {"debug", "info", "warning", "error"}, "the least level of log line shown", "info");
}

// The two folders are copied only when given, so otherwise whatever the caller already put in
// `game` stands.
void ReadGameOptions(const Options& o, GameOptions& game) {
    game.scene = o.TextOf("--scene");
    game.seed = o.WholeOf("--seed");
    if (o.Given("--assets")) game.assets = o.TextOf("--assets");
    if (o.Given("--data-dir")) game.dataDir = o.TextOf("--data-dir");
}

eng::LogLevel LogLevelOf(const Options& o) {
    const std::string& level = o.TextOf("--log");
    if (level == "debug") return eng::LogLevel::Debug;
    if (level == "warning") return eng::LogLevel::Warning;
    if (level == "error") return eng::LogLevel::Error;
    return eng::LogLevel::Info;
}

// A hint wins unchecked. Otherwise the search climbs from the program's folder: for
// /a/build/bin/game it tries /a/build/bin, /a/build, /a and /, and takes the first with
// assets/scenes in it. The last resort may not exist; Start reports that.
std::filesystem::path FindAssets(const std::filesystem::path& hint, const char* argv0) {
    namespace fs = std::filesystem;
    if (!hint.empty()) return hint;
    std::error_code ec;
    fs::path exe = argv0 ? fs::weakly_canonical(fs::path(argv0), ec) : fs::path();
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets" / "scenes", ec)) return dir / "assets";
        // A root folder is its own parent, so without this the loop would never end.
        if (dir == dir.parent_path()) break;
    }
    return fs::current_path(ec) / "assets";
}

// The body runs before the members are destroyed, so the global pointers are cleared while their
// objects still exist.
GameApp::~GameApp() {
    if (world_) game::SetCurrentWorld(nullptr);
    if (services_) game::InstallServices(nullptr);
}

bool GameApp::Start(const GameOptions& options, std::string& error) {
    namespace fs = std::filesystem;
    auto& registry = eng::ComponentRegistry::Global();
    game::RegisterAllComponents(registry);
    // Before the scenes name the clips, so that each voice has its clip's length.
    game::SynthesiseGameClips(eng::AudioClipLibrary::Global());
    services_ = std::make_unique<game::Services>(options.dataDir, options.scratchData || options.settingsOutOfReach);
    game::InstallServices(services_.get());
    // Where the progress goes, for a player looking for it: a scratch folder's
    // name changes every run and says nothing, so only its kind is given.
    const game::DataFolder& folder = services_->dataFolder;
    if (folder.IsScratch())
        eng::Log::Info("Save data: in a scratch folder for this run only");
    else if (folder.Path().empty())
        eng::Log::Info("Save data: nowhere (no data folder: set XDG_DATA_HOME or HOME, or give --data-dir)");
    else
        eng::Log::Info("Save data: " + folder.File(game::FileSaveStore::kFileName).string());
    world_ = std::make_unique<eng::World>(options.seed);
    game::SetCurrentWorld(world_.get());
    eng::InputSystem::Of(*world_).SetScreenSize(options.screenWidth, options.screenHeight);
    eng::UiRoster::Of(*world_).SetPixelsPerPoint(options.pixelsPerPoint);

    // Before the scenes name the models, so that a missing or bad one stops the start.
    eng::ModelLibrary::Global().SetFolder(options.assets / "models");
    loader_ = std::make_unique<eng::SceneLoader>(options.assets.string(), registry);
    std::error_code ec;
    fs::path scenes = options.assets / "scenes";
    if (!fs::is_directory(scenes, ec)) {
        error = "no scenes folder at " + scenes.string();
        return false;
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(scenes, ec))
        if (entry.path().extension() == ".json") files.push_back("scenes/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    // The build list starts with the first scene, as a build's scene list would.
    std::vector<std::string> build;
    for (const auto& file : files) {
        std::string name;
        if (!loader_->RegisterScene(*world_, file, error, &name)) return false;
        if (name == options.scene)
            build.insert(build.begin(), file);
        else
            build.push_back(file);
    }
    world_->buildScenes = build;
    return world_->LoadScene(options.scene, &error);
}

// Touches go in before the step, so that this frame's update can see them.
void GameApp::Frame(float realSeconds) {
    if (quit_) return;
    fingers_.Send(eng::InputSystem::Of(*world_));
    world_->Step(realSeconds);
}

// Does nothing before the world exists or on a second call, so the save and quit messages go out
// once at most.
void GameApp::Quit() {
    if (quit_ || !world_) return;
    // As a phone does before it ends an app: the save made here stands even when
    // the quit reaches the save component after the game manager has gone.
    world_->SendApplicationFocus(false);
    world_->SendApplicationPause(true);
    world_->SendApplicationQuit();
    quit_ = true;
}

}  // namespace stackstead
