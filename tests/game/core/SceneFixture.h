#pragma once
// What a game test that builds a scene from text needs before anything else: its
// own data folder and services, a world that is the current one, a loader over
// the shipped templates with every game class registered, and the log captured.
// Fixtures derive from it so these come first and go last.

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Services.h"
#include "game/core/TestSupport.h"

namespace testing_support {

struct SceneFixture {
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::SceneLoader loader{STACKSTEAD_SOURCE_DIR "/assets", Registry()};
    eng::ScopedLogCapture log;
    std::string error;

    static eng::ComponentRegistry& Registry() {
        game::RegisterAllComponents(eng::ComponentRegistry::Global());
        return eng::ComponentRegistry::Global();
    }

    // Loads `text` as the scene "Test"; false with `error` set when it does not build.
    bool LoadText(std::string text, const std::string& file = "test.json") {
        world.RegisterScene("Test", [this, text = std::move(text), file](eng::World& w, std::string& err) {
            eng::Json doc;
            return eng::SceneLoader::ParseJson(text, file, doc, err) && loader.BuildScene(w, doc, file, err, &text);
        });
        return world.LoadScene("Test", &error);
    }
};

}  // namespace testing_support
