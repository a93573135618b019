// Bytes as a scene file, registered and loaded as the programs do, then a few
// frames with a finger down and up, so that what the file builds also runs.
// Templates it names come from the test templates (loops and bad fields included).

#include <cstddef>
#include <cstdint>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchSimulator.h"
#include "engine/scene/SceneLoader.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Services.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::filesystem::path assets;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Setup();
    game::RegisterAllComponents(eng::ComponentRegistry::Global());
    assets = fuzz_support::FreshFolder("assets");
    std::filesystem::create_directories(assets / "scenes");
    std::filesystem::create_directory_symlink(STACKSTEAD_SOURCE_DIR "/assets/test/templates", assets / "templates");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::WriteBytes(assets / "scenes" / "Fuzz.json", data, size);
    game::ScopedServices services(fuzz_support::FreshFolder("data"));
    eng::SceneLoader loader(assets.string());
    eng::World world(1);
    game::ScopedCurrentWorld current(world);
    std::string error, name;
    if (!loader.RegisterScene(world, "scenes/Fuzz.json", error, &name) || !world.LoadScene(name, &error)) {
        eng::Log::Info("fuzz: not loaded: " + error);
        return 0;
    }
    eng::TouchSimulator finger;
    auto& input = eng::InputSystem::Of(world);
    for (int frame = 0; frame < 6; ++frame) {
        if (frame == 1) finger.Down(0, {540, 960});
        if (frame == 2) finger.MoveTo(0, {700, 1200});
        if (frame == 4) finger.Up(0);
        finger.Send(input);
        world.Step(1.0f / 60);
    }
    // Loading it again over itself: the old objects go, survivors stay.
    world.LoadScene(name, &error);
    world.Step(1.0f / 60);
    return 0;
}
