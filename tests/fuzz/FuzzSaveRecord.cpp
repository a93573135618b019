// Bytes as the save record the store hands the game under "GameData": a record
// the game accepts is applied to the village, as a start after a save applies
// it, and a second or so is played. The save-store target never gets this far: it
// stops at the file's own layer. Whatever the record holds, the village must start
// and play without a fault or a hang (two billion wood once took twenty seconds a
// resource), carry no more than its stack holds, and save a record that reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "app/common/GameApp.h"
#include "engine/core/World.h"
#include "game/core/SaveStore.h"
#include "game/core/SceneNames.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Save.h"
#include "game/resources/Stack.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr float kFrameDelta = 1.0f / 60;
// Enough for the restored pieces to fly onto the back and land.
constexpr int kFrames = 60;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    if (!game::GameData::FromJson(text, problem)) return 0;  // refused: the store sets such a file aside

    stackstead::GameOptions options;
    options.assets = STACKSTEAD_SOURCE_DIR "/assets";
    options.dataDir = fuzz_support::FreshFolder("data");
    {
        const nlohmann::json file{{"GameData", text}};
        const std::string bytes = file.dump();
        fuzz_support::WriteBytes(options.dataDir / game::FileSaveStore::kFileName,
                                 reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    stackstead::GameApp app;
    std::string error;
    if (!app.Start(options, error)) {
        std::fprintf(stderr, "fuzz: the village does not start on an accepted record: %s\n", error.c_str());
        std::abort();
    }
    for (int i = 0; i < kFrames; ++i)
        app.Frame(kFrameDelta);

    eng::World& world = app.world();
    eng::GameObject* player = world.FindWithTag(game::tags::kPlayer);
    if (const game::Stack* stack = player ? player->GetComponent<game::Stack>() : nullptr) {
        if (static_cast<int32_t>(stack->stackDatas.size()) != stack->Capacity())
            fuzz_support::Violated("the stack's slots are not its capacity");
    }
    eng::GameObject* saveObject = world.FindWithTag(game::tags::kSaveObject);
    game::Save* save = saveObject ? saveObject->GetComponent<game::Save>() : nullptr;
    if (!save) fuzz_support::Violated("the village has no save component");
    const std::string written = save->CreateGameData().ToJson();
    if (!game::GameData::FromJson(written, problem))
        fuzz_support::Violated(("the record the village saves does not read back: " + problem).c_str());
    app.Quit();
    return 0;
}
