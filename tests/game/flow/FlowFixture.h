/*
 * Gives the flow tests a running game without scene files. The constructor installs a recording
 * audio backend, registers a function that builds the scene "Main" and loads it, so a later load
 * of "Main" runs the same function again. Tests then act through the managers, Touch and Step, and
 * read the outcome from Shown, Reports, the audio entries and the build count.
 */
#pragma once
// A small village shell built in code: the screens, the game manager, the canvas
// manager, the audio manager and the scene loader, on private services.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Services.h"
#include "game/core/TestSupport.h"
#include "game/flow/AudioManager.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"

namespace flowtest {

// Member order matters: the services need the directory's path and the current-world scope needs
// the world, and destruction runs in reverse, so each is gone before what it was built on.
struct Shell {
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    eng::World world;
    game::ScopedCurrentWorld current{world};
    std::shared_ptr<eng::RecordingAudioBackend> audio = std::make_shared<eng::RecordingAudioBackend>();
    // Stands at 1 once the constructor is done; a reload makes it 2.
    int builds = 0;

    Shell() {
        eng::AudioSystem::Of(world).SetBackend(audio);
        world.RegisterScene("Main", [this](eng::World& w, std::string&) {
            ++builds;
            // The screens live under the manager's object, so they survive with it.
            eng::GameObject* root = w.CreateObject("CanvasManager");
            auto* cm = root->AddComponent<game::CanvasManager>();
            for (auto [name, type] : std::vector<std::pair<const char*, game::CanvasType>>{
                     {"MainMenu", game::CanvasType::MainMenu},
                     {"GameUI", game::CanvasType::GameUI},
                     {"PauseMenu", game::CanvasType::PauseMenu},
                     {"LoseScreen", game::CanvasType::LoseScreen},
                     {"LoadingScreen", game::CanvasType::LoadingScreen}}) {
                auto* c = w.CreateObject(name, &root->transform)->AddComponent<game::CanvasController>();
                c->canvasType = type;
                // List order counts, as the manager takes the first controller of a type.
                cm->canvasControllerList.emplace_back(c);
            }
            eng::GameObject* audioObject = w.CreateObject("AudioManager");
            auto* source = audioObject->AddComponent<eng::AudioSource>();
            // Keeps the count of started sounds at zero until a test asks for one.
            source->playOnAwake = false;
            auto* am = audioObject->AddComponent<game::AudioManager>();
            am->audioSource = source;
            // Only the lose sound gets a clip; the win sound is left without one for the test of
            // that case.
            am->loseSound = std::make_shared<eng::AudioClip>();
            am->loseSound->name = "Lose";
            am->loseSound->length = 1.0f;
            auto* gm = w.CreateObject("GameManager")->AddComponent<game::GameManager>();
            gm->buttonRestart = w.CreateObject("RestartButton");
            w.CreateObject("LevelLoader")->AddComponent<game::LevelLoader>();
            return true;
        });
        // Index 0 is the only valid one for loading by index; 1 is already past the last scene.
        world.buildScenes = {"scenes/Main.json"};
        world.LoadScene("Main");
    }

    game::GameManager& gm() { return *game::GameManager::GetInstance(); }
    game::CanvasManager& cm() { return *game::CanvasManager::GetInstance(); }
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i)
            world.Step(dt);
    }
    // Raises the event directly on the touch service, so its handlers run without a Step.
    void Touch() { services.services.touchInput.RaiseFingerDown({0, {100, 100}}); }
    // The screen that is shown now, or "" when none is.
    std::string Shown() {
        // Two active screens come out joined, such as "GameUI+PauseMenu", so a comparison with one
        // name also proves that no other is on. Empty list entries are skipped.
        std::string shown;
        for (auto& c : cm().canvasControllerList)
            if (c && c->gameObject().activeSelf()) shown += (shown.empty() ? "" : "+") + c->gameObject().name;
        return shown;
    }
    // The reports since the last call, as "sdk:event[:a:b]" strings.
    std::vector<std::string> Reports() {
        // Taking the events empties the log, so a test can call this just to drop earlier reports.
        std::vector<std::string> out;
        for (auto& e : services.services.eventLog.TakeEvents()) {
            std::string s = e.value("sdk", "") + ":" + e.value("event", "");
            // Level 1 with attempt 0 gives "publisher:LevelStart:1:0". An event with a level must
            // carry an attempt as well, and one with a status a name.
            if (e.contains("level"))
                s += ":" + std::to_string(e["level"].get<int>()) + ":" + std::to_string(e["attempt"].get<int>());
            if (e.contains("status")) s += ":" + e["status"].get<std::string>() + ":" + e["name"].get<std::string>();
            out.push_back(s);
        }
        return out;
    }
};

}  // namespace flowtest
