#include "app/common/GameApp.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GameRegistry.h"

namespace stackstead {

std::filesystem::path FindAssets(const std::filesystem::path& hint, const char* argv0) {
    namespace fs = std::filesystem;
    if (!hint.empty()) return hint;
    std::error_code ec;
    fs::path exe = argv0 ? fs::weakly_canonical(fs::path(argv0), ec) : fs::path();
    for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_directory(dir / "assets" / "scenes", ec)) return dir / "assets";
        if (dir == dir.parent_path()) break;
    }
    return fs::current_path(ec) / "assets";
}

GameApp::~GameApp() {
    if (world_) game::SetCurrentWorld(nullptr);
    if (services_) game::InstallServices(nullptr);
}

bool GameApp::Start(const GameOptions& options, std::string& error) {
    namespace fs = std::filesystem;
    auto& registry = eng::ComponentRegistry::Global();
    game::RegisterAllComponents(registry);
    services_ = std::make_unique<game::Services>(options.dataDir);
    game::InstallServices(services_.get());
    world_ = std::make_unique<eng::World>(options.seed);
    game::SetCurrentWorld(world_.get());
    eng::InputSystem::Of(*world_).SetScreenSize(options.screenWidth, options.screenHeight);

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

void GameApp::Frame(float realSeconds) {
    if (quit_) return;
    fingers_.Send(eng::InputSystem::Of(*world_));
    world_->Step(realSeconds);
}

void GameApp::Quit() {
    if (quit_ || !world_) return;
    world_->SendApplicationQuit();
    quit_ = true;
}

}  // namespace stackstead
