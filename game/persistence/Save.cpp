/*
 * Moves progress between the live scene and one stored JSON text. On load, LoadFile parses the
 * text and the Apply methods push it into the scene objects; on save, the Create methods read
 * those objects back into a fresh record. Of the loaded record, only entries for properties the
 * village lacks are kept here, so that later saves can repeat them. The load order matters:
 * property levels go in before delivered counts, and the gem minimum is settled before the
 * inventory is applied. While applying_ is set, save points are ignored, so a half-applied scene
 * is not stored.
 */
#include "game/persistence/Save.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/core/MissWarnings.h"
#include "game/core/SavePoints.h"
#include "game/core/SceneNames.h"
#include "game/core/Services.h"
#include "game/core/Tool.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/Tower.h"
#include "game/economy/Builder.h"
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

// Quiet lookup: nullptr stands both for a missing object and for an object without a T, so callers
// test one result.
template <class T>
T* OnTagged(const eng::World& world, const std::string& tag) {
    eng::GameObject* go = world.FindWithTag(tag);
    return go ? go->GetComponent<T>() : nullptr;
}

// The same for a lookup that expects to find: a miss is warned about, once.
template <class T>
T* OnTagged(const eng::Component& caller, const std::string& tag) {
    eng::GameObject* go = FindTagged(caller, tag);
    return go ? go->GetComponent<T>() : nullptr;
}

// Load, save and reset all reach the wave count through this lookup, so they agree on which
// spawner holds it.
EnemySpawner* SpawnerOnArea(const eng::World& world) { return OnTagged<EnemySpawner>(world, tags::kEnemyArea); }

// The link runs from builder to property, so a property's builder is found by scanning; nullptr
// when no builder points at it.
Builder* BuilderOf(const std::vector<Builder*>& builders, const Property& property) {
    for (Builder* b : builders)
        if (b->property.get() == &property) return b;
    return nullptr;
}

// As warnings name them.
const char* ResourceName(ResourceType type) {
    static constexpr std::array<const char*, kResourceTypeCount> kNames{"wood", "stone", "iron", "coins", "gems"};
    // The check comes before the indexing: a value outside the enum prints as "?" instead of
    // reading past the array.
    return IsResourceType(type) ? kNames[IndexOf(type)] : "?";
}

// Replaces the entry of `index`, so that each index is stored once.
void SetDelivered(PropertySaveData& data, int32_t index, PropertySaveData::Delivered delivered) {
    // A replaced entry moves to the end of the list, unlike in PropertySaveData::Set, where it
    // keeps its place.
    std::erase_if(data.deliveredCounts, [index](const auto& entry) { return entry.first == index; });
    data.deliveredCounts.emplace_back(index, std::move(delivered));
}

}  // namespace

// The inventory is looked up first because ApplyInventoryData, reached through LoadFile, returns
// early without it. The load comes last, when the save point handler is already subscribed;
// applying_ is what turns away a save point raised by the load's own setters.
void Save::Awake() {
    inventory = OnTagged<Inventory>(*this, tags::kPlayer);
    // Only the save on the object tagged "SaveObject" answers: the copy a reload
    // replaces is still subscribed until the end of its frame.
    SavePoints& points = SavePoints::Of(world());
    savePointId_ = points.savePoint.Add([this] {
        if (OnTagged<Save>(world(), tags::kSaveObject) == this && !applying_) SaveFile();
    });
    resetId_ = points.reset.Add([this] {
        if (OnTagged<Save>(world(), tags::kSaveObject) == this) ResetData();
    });
    LoadFile();
}

// Both handlers capture this, so they have to be removed before the component is gone; a later
// save point or reset would otherwise call into a destroyed object.
void Save::OnDestroy() {
    SavePoints& points = SavePoints::Of(world());
    points.savePoint.Remove(savePointId_);
    points.reset.Remove(resetId_);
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
    const std::optional<std::string> stored = GetServices().saveStore->LoadChecked(kKey, GameData::Check);
    std::string problem;
    GameData data = GameData::Default();
    // The dereference relies on the store handing back only text that GameData::Check accepted,
    // and on Check agreeing with FromJson. If Check accepted a text that FromJson refuses, this
    // would dereference an empty optional.
    if (stored) data = *GameData::FromJson(*stored, problem);

    applying_ = true;
    ApplyPropertyData(data.propertySaveData);
    ApplyPlayerStatsData(data.playerStatsSaveData);
    ApplyWaveData(data.waveSaveData);
    // With the first property missing from the record or not above level 0, gems are lifted to at
    // least 5: a stored 2 becomes 5, a stored 9 stays 9. Once it is built, a wave count of 0 sets
    // the cooldown instead, and a higher count changes nothing. The lift edits the record, so it
    // must come before ApplyInventoryData.
    const int32_t* firstLevel = data.propertySaveData.LevelOf(kFirstPropertyIndex);
    if (!firstLevel || *firstLevel <= 0) {
        int32_t& gems = data.inventorySaveData[ResourceType::Gem];
        if (gems < kStartGems) gems = kStartGems;
    } else if (data.waveSaveData.waveCount == 0) {
        if (EnemySpawner* spawner = world().FindObjectOfType<EnemySpawner>())
            spawner->SetCurrentCooldown(kFirstCooldown);
    }
    ApplyInventoryData(data.inventorySaveData);
    applying_ = false;
    // Also done after a load, so that a store already refusing saves is reported at the start and
    // not only at the first save.
    UpdateNotice();
}

// An entry goes one of three ways. A property listed in `properties` takes it; an index that no
// property in the village has goes to the foreign lists and back into later saves; an index the
// village has but `properties` does not list is skipped with a warning and not kept.
void Save::ApplyPropertyData(const PropertySaveData& data) {
    // LoadFile can be called again, and a second load without this would append the same foreign
    // entries twice.
    foreignLevels_.clear();
    foreignDelivered_.clear();
    // Inactive properties are included, so a hidden one is not taken for a property the village
    // lacks.
    const std::vector<Property*> village = world().FindObjectsOfType<Property>(true);
    auto listed = [&](int32_t index) -> Property* {
        for (const eng::Ref<Property>& p : properties)
            if (Property* property = p.get(); property && property->index == index) return property;
        return nullptr;
    };
    // Not in this village at all: a later one's, kept for it.
    auto foreign = [&](int32_t index) {
        return std::none_of(village.begin(), village.end(), [index](const Property* p) { return p->index == index; });
    };
    auto skipped = [&](int32_t index, const std::string& what, bool kept) {
        eng::Log::Warning("Save: the record holds property index " + std::to_string(index) + " (" + what + "), which " +
                          gameObject().path() + " lists no property for; it is skipped" +
                          (kept ? " and kept in the record" : ""));
    };
    for (const auto& [index, level] : data.propertyLevels) {
        if (Property* match = listed(index)) {
            match->SetLevel(level);
            continue;
        }
        const bool kept = foreign(index);
        if (kept) foreignLevels_.emplace_back(index, level);
        skipped(index, "level " + std::to_string(level), kept);
    }
    // After every level: the counts belong to the level each property stands at.
    for (const auto& [index, delivered] : data.deliveredCounts) {
        if (Property* match = listed(index)) {
            ApplyDelivered(*match, delivered);
            continue;
        }
        const bool kept = foreign(index);
        if (kept) foreignDelivered_.emplace_back(index, delivered);
        skipped(index, "delivered counts", kept);
    }
}

// All or nothing: every check runs before the first importedCount is written, so a refusal leaves
// the builder as it was. The property must already stand at its stored level, because BuilderDatas
// is compared with the counts stored for that level.
void Save::ApplyDelivered(Property& property, const PropertySaveData::Delivered& delivered) {
    Builder* builder = BuilderOf(world().FindObjectsOfType<Builder>(true), property);
    std::vector<BuilderData>* datas = builder ? builder->BuilderDatas() : nullptr;
    auto refuse = [&](const std::string& why) {
        eng::Log::Warning("Save: the delivered counts stored for " + property.gameObject().path() + " at level " +
                          std::to_string(property.Level()) + " " + why + "; nothing delivered is restored");
    };
    // A null list has two causes, no builder or no requirements at this level, and the warning
    // tells them apart.
    if (!datas) return refuse(builder ? "are for a level it has no requirements for" : "have no builder to go to");
    if (datas->size() != delivered.size())
        return refuse("list " + std::to_string(delivered.size()) + " requirements, and the level has " +
                      std::to_string(datas->size()));
    // Starting from true means that an empty stored list matching an empty requirement list counts
    // as complete and is refused below.
    bool allMet = true;
    // Requirements are matched by position, not looked up by type. For a level needing 10 wood and
    // 4 stone, stored counts of 9 and 4 pass, 11 and 0 are refused at the first entry, and 10 and
    // 4 pass the loop but are refused by allMet.
    for (size_t i = 0; i < datas->size(); ++i) {
        const BuilderData& need = (*datas)[i];
        const auto& [type, count] = delivered[i];
        if (type != need.Type)
            return refuse("give " + std::string(ResourceName(type)) + " for requirement " + std::to_string(i + 1) +
                          ", which is " + ResourceName(need.Type));
        if (count > need.requiredCount)
            return refuse("give " + std::to_string(count) + " " + ResourceName(type) + " for requirement " +
                          std::to_string(i + 1) + ", which needs " + std::to_string(need.requiredCount));
        allMet = allMet && count == need.requiredCount;
    }
    // A level is finished when its last unit arrives, so a record never holds one
    // complete; restoring it would leave a level that nothing can finish.
    if (allMet) return refuse("meet every requirement of the level");
    for (size_t i = 0; i < datas->size(); ++i)
        (*datas)[i].importedCount = delivered[i].second;
}

void Save::ApplyPlayerStatsData(const PlayerStatsSaveData& data) {
    eng::GameObject* player = FindTagged(*this, tags::kPlayer);
    // The tools are reached through the stack's own references, so without a Stack neither the
    // stack level nor the tool levels are applied.
    if (Stack* stack = player ? player->GetComponent<Stack>() : nullptr) {
        stack->SetLevel(data.stackLevel);
        if (Picaxe* picaxe = stack->picaxe.get()) picaxe->SetLevel(data.pickaxeLevel);
        if (Axe* axe = stack->axe.get()) axe->SetLevel(data.axeLevel);
    }
    // The flag on PlayerMovement has to be set here as well, because CreatePlayerStatsSaveData
    // reads it from there; otherwise the next save would store the onboarding as unfinished.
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

void Save::ApplyWaveData(const WaveSaveData& data) {
    if (EnemySpawner* spawner = SpawnerOnArea(world())) spawner->SetCurrentWaveCount(data.waveCount);
    // The stored wave count also serves as the game manager's level, so one number sets both.
    if (GameManager* gm = GameManager::GetInstance()) gm->level = data.waveCount;
}

void Save::ApplyInventoryData(const InventorySaveData& data) {
    Inventory* inv = inventory.get();
    if (!inv) return;
    const eng::Vec3 at = inv->transform().position();
    // A carried unit counts only while its piece is on the stack, so a count past
    // the room left comes back as what fits; the rest is named once, not lost unseen.
    std::string dropped;
    // The change in FreeSlots tells how many units landed. With 12 slots free, a stored 10 wood
    // lands whole; a stored 5 stone then lands 2, and the warning names "3 stone of 5". Types
    // earlier in the enum therefore get the room first.
    for (size_t i = 0; i < kCarriedTypeCount; ++i) {
        const auto type = static_cast<ResourceType>(i);
        const int32_t count = data.counts[i];
        const int32_t before = inv->FreeSlots();
        inv->UpdateResourceCount(type, at, count);
        const int32_t landed = before - inv->FreeSlots();
        if (count > landed)
            dropped += (dropped.empty() ? "" : ", ") + std::to_string(count - landed) + " " + ResourceName(type) +
                       " of " + std::to_string(count);
    }
    if (!dropped.empty())
        eng::Log::Warning("Save: the carried stack has no room for " + dropped +
                          " in the record; only what fits is carried, and the rest is dropped");
    // Coins and gems are counted at once.
    for (size_t i = kCarriedTypeCount; i < kResourceTypeCount; ++i)
        inv->UpdateResourceCount(static_cast<ResourceType>(i), at, data.counts[i]);
}

// ---------------------------------------------------------------- save

GameData Save::CreateGameData() {
    return GameData(CreateInventorySaveData(), CreatePropertySaveData(), CreateWaveSaveData(),
                    CreatePlayerStatsSaveData());
}

// The record is rebuilt from the scene on each call, so there is no changed-state to track. The
// notice is updated after the write, so that a refusal this save ran into can be shown at once.
void Save::SaveFile() {
    const GameData data = CreateGameData();
    // The store warns when it cannot write; the game goes on either way.
    if (GetServices().saveStore->Save(kKey, data.ToJson())) eng::Log::Info("Data saved");
    UpdateNotice();
}

// Returns early while the panel is showing, so the first reason shown stays there even if a later
// save is refused for another one.
void Save::UpdateNotice() {
    eng::GameObject* panel = notice.get();
    if (!panel || panel->activeSelf()) return;
    const ISaveStore& store = *GetServices().saveStore;
    std::string why;
    // A value added to SaveRefusal needs its own case here, or the panel would open with an empty
    // reason.
    switch (store.refusal()) {
        case SaveRefusal::None:
            return;
        case SaveRefusal::InUse:
            why = "another copy of the game is running on the same save. Close this one and play in the other.";
            break;
        case SaveRefusal::NewerRecord:
            why = "your save is from a newer version of the game. It is kept as it is: play it in that version.";
            break;
        case SaveRefusal::Unreadable:
            why = "the save cannot be read just now (" + store.refusalDetail() + "). It is kept as it is.";
            break;
    }
    if (eng::Text* label = noticeText.get()) label->text = "Progress is not being saved: " + why;
    panel->SetActive(true);
}

InventorySaveData Save::CreateInventorySaveData() {
    const Inventory* inv = inventory.get();
    // The default constructor would start with 5 gems, so the zeros are given explicitly.
    InventorySaveData data(0, 0, 0, 0, 0);
    if (!inv) return data;
    for (size_t i = 0; i < kResourceTypeCount; ++i)
        data.counts[i] = inv->GetResourceAmount(static_cast<ResourceType>(i));
    return data;
}

PropertySaveData Save::CreatePropertySaveData() {
    // A fresh record already lists indices -1 to 14 at level 0, so Set overwrites those in place
    // and appends an index outside that range.
    PropertySaveData data;
    const std::vector<Builder*> builders = world().FindObjectsOfType<Builder>(true);
    // Inactive properties (hidden by the tutorial) keep level 0.
    for (const Property* p : world().FindObjectsOfType<Property>()) {
        data.Set(p->index, p->Level());
        Builder* builder = BuilderOf(builders, *p);
        const std::vector<BuilderData>* datas = builder ? builder->BuilderDatas() : nullptr;
        if (!datas) continue;
        PropertySaveData::Delivered delivered;
        // One delivered unit is enough to store the whole list: counts of 3 and 0 are written as
        // two pairs, while 0 and 0 leave the property out. The zero stays beside the 3 because
        // ApplyDelivered compares sizes and positions.
        bool any = false;
        for (const BuilderData& d : *datas) {
            delivered.emplace_back(d.Type, d.importedCount);
            any = any || d.importedCount > 0;
        }
        if (any) SetDelivered(data, p->index, std::move(delivered));
    }
    // Foreign entries go in last, over the defaults: a foreign index 12 stands at level 0 in the
    // fresh record until its stored level replaces it here.
    for (const auto& [index, level] : foreignLevels_)
        data.Set(index, level);
    for (const auto& [index, delivered] : foreignDelivered_)
        SetDelivered(data, index, delivered);
    return data;
}

WaveSaveData Save::CreateWaveSaveData() {
    const EnemySpawner* spawner = SpawnerOnArea(world());
    return WaveSaveData(spawner ? spawner->CurrentWaveCount() : 0);
}

PlayerStatsSaveData Save::CreatePlayerStatsSaveData() {
    PlayerStatsSaveData data;
    eng::GameObject* player = FindTagged(*this, tags::kPlayer);
    // Whatever is absent, be it the stack, the pickaxe or the axe, leaves its level at the default
    // 0.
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
    // The reset changes the live scene and then stores it through SaveFile, so anything to be
    // wiped has to be wiped before that call. Delivered counts are cleared for every level a
    // builder holds, not only the current one, since the properties will pass through those levels
    // again.
    if (Inventory* inv = inventory.get()) {
        const InventorySaveData newGame(0, 0, 0, 0, kStartGems);
        for (size_t i = 0; i < kResourceTypeCount; ++i)
            inv->SetResourceAmount(static_cast<ResourceType>(i), newGame.counts[i]);
    }
    // This is a static member, so it does not go away with the towers and has to be put back by
    // hand.
    Tower::firstTower = true;
    if (EnemySpawner* spawner = SpawnerOnArea(world())) spawner->SetCurrentWaveCount(0);
    // Hidden ones too: the axe and the pickaxe are hidden while not in hand, and a
    // reset that skipped them would store their old levels in the new game.
    for (Tool* tool : world().FindObjectsOfType<Tool>(true))
        tool->SetLevel(0);
    for (Property* p : world().FindObjectsOfType<Property>(true))
        p->SetLevel(0);
    // What was delivered belongs to the village being wiped, as do the entries of
    // properties this village does not have.
    for (Builder* b : world().FindObjectsOfType<Builder>(true))
        for (LevelDataHolder& holder : b->levelDataHolder)
            for (BuilderData& d : holder.Datas)
                d.importedCount = 0;
    // Without this, SaveFile below would write the old foreign entries into the new game's record.
    foreignLevels_.clear();
    foreignDelivered_.clear();
    if (auto* movement = OnTagged<PlayerMovement>(*this, tags::kPlayer)) movement->onboardingComplete = false;
    SaveFile();
    eng::Log::Info("Data reset complete.");
}

void Save::Describe(eng::ClassBuilder<Save>& c) {
    // The inventory reference is not listed here: Awake fills it by tag.
    ENG_FIELDS(c, properties, notice, noticeText);
    ENG_METHODS(c, SaveFile, LoadFile, ResetData);
}

}  // namespace game
