/*
 * Moves the player's progress between the live scene and one JSON record. Awake finds the
 * inventory and loads; LoadFile checks the stored text, then pushes each part into the scene
 * through the Apply methods. Saving runs the other way: the Create methods read the scene afresh
 * into a GameData, which SaveFile writes out. While a load applies its record, applying_ turns
 * SavePoint calls away. A missing object costs only its own part: loading skips it, and saving
 * writes a default or zero.
 */
#include "game/persistence/Save.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/SceneNames.h"
#include "game/core/Services.h"
#include "game/core/Tool.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/Tower.h"
#include "game/economy/Property.h"
#include "game/flow/GameManager.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/player/Axe.h"
#include "game/player/CameraFollow.h"
#include "game/player/Picaxe.h"
#include "game/player/PlayerMovement.h"
#include "game/resources/Inventory.h"
#include "game/resources/Stack.h"

namespace game {

namespace {

template <class T>
T* OnTagged(const eng::World& world, const std::string& tag) {
    eng::GameObject* go = world.FindWithTag(tag);
    return go ? go->GetComponent<T>() : nullptr;
}

EnemySpawner* SpawnerOnArea(const eng::World& world) { return OnTagged<EnemySpawner>(world, tags::kEnemyArea); }

}  // namespace

void Save::Awake() {
    // Looked up before LoadFile, because ApplyInventoryData does nothing while this reference is
    // empty.
    inventory = OnTagged<Inventory>(world(), tags::kPlayer);
    LoadFile();
}

void Save::SavePoint(eng::World& world) {
    if (Save* save = OnTagged<Save>(world, tags::kSaveObject))
        if (!save->applying_) save->SaveFile();
}

void Save::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveFile();
}

void Save::OnApplicationPause(bool paused) {
    if (paused) SaveFile();
}

void Save::OnApplicationQuit() {
    // The game manager may have handled the quit first; the record written at the
    // focus loss or pause that every front end sends before it then stands.
    if (GameManager::IsQuitting()) {
        eng::Log::Debug("Save: the game manager has quit; the last record stands");
        return;
    }
    SaveFile();
}

// ---------------------------------------------------------------- load

void Save::LoadFile() {
    eng::Log::Info("Data loaded");
    // The check parses the text and hands only the problem text to the store. The text it returns
    // is parsed a second time below, where the dereference relies on this check.
    const std::optional<std::string> stored = GetServices().saveStore->LoadChecked(kKey, [](const std::string& text) {
        std::string problem;
        GameData::FromJson(text, problem);
        return problem;
    });
    std::string problem;
    GameData data = GameData::Default();
    if (stored) data = *GameData::FromJson(*stored, problem);

    // Set across the whole apply: a SavePoint raised by one of the setters returns at once,
    // instead of storing a scene with, say, new property levels and old resource counts.
    applying_ = true;
    ApplyPropertyData(data.propertySaveData);
    ApplyPlayerStatsData(data.playerStatsSaveData);
    ApplyWaveData(data.waveSaveData);
    // LevelOf gives nullptr for an index the record lacks, which counts as not built. The gems are
    // then raised but not lowered: 2 become 5, while 9 stay 9.
    const int32_t* firstLevel = data.propertySaveData.LevelOf(kFirstPropertyIndex);
    if (!firstLevel || *firstLevel <= 0) {
        if (data.inventorySaveData.gemCount < kStartGems) data.inventorySaveData.gemCount = kStartGems;
    } else if (data.waveSaveData.waveCount == 0) {
        if (EnemySpawner* spawner = world().FindObjectOfType<EnemySpawner>())
            spawner->SetCurrentCooldown(kFirstCooldown);
    }
    ApplyInventoryData(data.inventorySaveData);
    applying_ = false;
}

void Save::ApplyPropertyData(const PropertySaveData& data) {
    // The first listed property with the index takes the level: for the entry (3, 2) the search
    // stops at the first property of index 3 and sets it to level 2. Empty references in the list
    // are passed over.
    for (const auto& [index, level] : data.propertyLevels) {
        Property* match = nullptr;
        for (const eng::Ref<Property>& p : properties)
            if (Property* property = p.get(); property && property->index == index) {
                match = property;
                break;
            }
        if (!match) {
            eng::Log::Warning("Save: the record holds property index " + std::to_string(index) + " (level " +
                              std::to_string(level) + "), which " + gameObject().path() +
                              " lists no property for; it is skipped");
            continue;
        }
        match->SetLevel(level);
    }
}

void Save::ApplyPlayerStatsData(const PlayerStatsSaveData& data) {
    eng::GameObject* player = world().FindWithTag(tags::kPlayer);
    // The tools are reached through the stack, so a player without a Stack gets none of the three
    // levels.
    if (Stack* stack = player ? player->GetComponent<Stack>() : nullptr) {
        stack->SetLevel(data.stackLevel);
        if (Picaxe* picaxe = stack->picaxe.get()) picaxe->SetLevel(data.pickaxeLevel);
        if (Axe* axe = stack->axe.get()) axe->SetLevel(data.axeLevel);
    }
    // The flag chooses between two starts: a finished tutorial is bypassed and the movement marked
    // as onboarded, which the next save reads back; otherwise the camera plays its tour.
    if (data.onboardingComplete) {
        eng::Log::Info("boardingcomplete");
        if (auto* onboarding = OnTagged<OnboardingManager>(world(), tags::kOnboardingManager))
            onboarding->BypassOnboarding();
        if (auto* movement = player ? player->GetComponent<PlayerMovement>() : nullptr)
            movement->onboardingComplete = true;
    } else if (CameraFollow* camera = world().FindObjectOfType<CameraFollow>()) {
        camera->Onboard();
    }
    if (GameManager* gm = GameManager::GetInstance()) gm->buttonOnboarded = data.buttonOnboarded;
}

// The count goes to two places, the spawner and the manager's level, but CreateWaveSaveData reads
// only the spawner's.
void Save::ApplyWaveData(const WaveSaveData& data) {
    if (EnemySpawner* spawner = SpawnerOnArea(world())) spawner->SetCurrentWaveCount(data.waveCount);
    if (GameManager* gm = GameManager::GetInstance()) gm->level = data.waveCount;
}

void Save::ApplyInventoryData(const InventorySaveData& data) {
    Inventory* inv = inventory.get();
    if (!inv) return;
    const eng::Vec3 at = inv->transform().position();
    inv->UpdateResourceCount(ResourceType::Wood, at, data.woodCount);
    inv->UpdateResourceCount(ResourceType::Stone, at, data.stoneCount);
    inv->UpdateResourceCount(ResourceType::Iron, at, data.ironCount);
    inv->UpdateResourceCount(ResourceType::Coin, at, data.coinCount);
    inv->UpdateResourceCount(ResourceType::Gem, at, data.gemCount);
}

// ---------------------------------------------------------------- save

GameData Save::CreateGameData() {
    return GameData(CreateInventorySaveData(), CreatePropertySaveData(), CreateWaveSaveData(),
                    CreatePlayerStatsSaveData());
}

void Save::SaveFile() {
    const GameData data = CreateGameData();
    // The store warns when it cannot write; the game goes on either way.
    if (GetServices().saveStore->Save(kKey, data.ToJson())) eng::Log::Info("Data saved");
}

InventorySaveData Save::CreateInventorySaveData() {
    const Inventory* inv = inventory.get();
    // Explicit zeros, because a default-constructed record would claim 5 gems.
    if (!inv) return InventorySaveData(0, 0, 0, 0, 0);
    return InventorySaveData(inv->WoodCount(), inv->StoneCount(), inv->IronCount(), inv->CoinCount(), inv->GemCount());
}

PropertySaveData Save::CreatePropertySaveData() {
    // Begins with indices -1 to 14 at level 0 and overwrites what the scene has. An index outside
    // that range, such as 20, is appended; when two properties share an index, the later one found
    // wins.
    PropertySaveData data;
    // Inactive properties (hidden by the tutorial) keep level 0.
    for (const Property* p : world().FindObjectsOfType<Property>())
        data.Set(p->index, p->Level());
    return data;
}

WaveSaveData Save::CreateWaveSaveData() {
    const EnemySpawner* spawner = SpawnerOnArea(world());
    // Without a spawner the record says 0, not the -1 a default WaveSaveData holds.
    return WaveSaveData(spawner ? spawner->CurrentWaveCount() : 0);
}

PlayerStatsSaveData Save::CreatePlayerStatsSaveData() {
    PlayerStatsSaveData data;
    eng::GameObject* player = world().FindWithTag(tags::kPlayer);
    if (const Stack* stack = player ? player->GetComponent<Stack>() : nullptr) {
        if (const Picaxe* picaxe = stack->picaxe.get()) data.pickaxeLevel = picaxe->Level();
        if (const Axe* axe = stack->axe.get()) data.axeLevel = axe->Level();
        data.stackLevel = stack->Level();
    }
    if (const auto* movement = player ? player->GetComponent<PlayerMovement>() : nullptr)
        data.onboardingComplete = movement->onboardingComplete;
    if (GameManager* gm = GameManager::IsQuitting() ? nullptr : GameManager::GetInstance())
        data.buttonOnboarded = gm->buttonOnboarded;
    return data;
}

// ---------------------------------------------------------------- reset

void Save::ResetData() {
    if (Inventory* inv = inventory.get()) {
        inv->SetWoodCount(0);
        inv->SetStoneCount(0);
        inv->SetIronCount(0);
        inv->SetGemCount(kStartGems);
        inv->SetCoinCount(0);
    }
    // A static member outlives the scene, so a reset has to set it by hand.
    Tower::firstTower = true;
    if (EnemySpawner* spawner = SpawnerOnArea(world())) spawner->SetCurrentWaveCount(0);
    // Hidden ones too: the axe and the pickaxe are hidden while not in hand, and a
    // reset that skipped them would store their old levels in the new game.
    for (Tool* tool : world().FindObjectsOfType<Tool>(true))
        tool->SetLevel(0);
    for (Property* p : world().FindObjectsOfType<Property>(true))
        p->SetLevel(0);
    // With the flag cleared, the next load starts the camera tour instead of bypassing the
    // tutorial.
    if (auto* movement = OnTagged<PlayerMovement>(world(), tags::kPlayer)) movement->onboardingComplete = false;
    // Saved after the setters above, because the record is read from the scene and must hold the
    // reset values.
    SaveFile();
    eng::Log::Info("Data reset complete.");
}

void Save::Describe(eng::ClassBuilder<Save>& c) {
    ENG_FIELDS(c, properties);
    ENG_METHODS(c, SaveFile, LoadFile, ResetData);
}

}  // namespace game
