#pragma once
// Save: the component on the object tagged "SaveObject" that keeps the player's
// progress in the save-data store under "GameData". It loads the record when it is
// created and applies it to the scene: the scene puts it after every object it
// writes to, so that all of them exist (not yet started) by then. It stores the
// record when the application loses focus, is paused or quits, at the save points
// of the game (a property rising a level, a wave's reward paid) and after a reset.
//
// A stored record that is unusable is moved aside by the store and the backup is
// tried; only when both fail does the new game's record load. A record naming a
// property the village does not have is applied without it, with a warning, and
// that entry is written back unchanged by every save until a reset: a later
// village's property keeps its level.
//
// Delivered counts: what has been delivered towards each property's next level is
// part of the record and is put back into its builder at load, as long as the
// level's requirements still match what was stored (else a warning, and nothing).
//
// A save that cannot be written warns (once per kind of failure) and the game
// goes on; the file on disk stays as it was. When the store saves nothing at all
// (another copy runs on the folder, the record is from a newer version, the file
// cannot be read now), `notice` tells the player so on the screen, and why.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "game/core/MulticastEvent.h"
#include "game/persistence/GameData.h"

namespace eng {
class World;
class Text;
}  // namespace eng

namespace game {

class Inventory;
class Property;

class Save : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Save>& c);
    static constexpr const char* kKey = "GameData";
    // The first properties' index: until it is built, a new player holds at least
    // kStartGems; once it is, a game with no wave won starts its first cooldown
    // at kFirstCooldown.
    static constexpr int32_t kFirstPropertyIndex = 0;
    static constexpr int32_t kStartGems = 5;
    static constexpr int kFirstCooldown = 5;

    // One per property index, set in the scene.
    std::vector<eng::Ref<Property>> properties;
    // Shown, with `noticeText` saying why, while progress is not being saved.
    eng::Ref<eng::GameObject> notice;
    eng::Ref<eng::Text> noticeText;

    void SaveFile();
    void LoadFile();
    void ResetData();

    // The record the scene holds now.
    GameData CreateGameData();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    InventorySaveData CreateInventorySaveData();
    PropertySaveData CreatePropertySaveData();
    WaveSaveData CreateWaveSaveData();
    PlayerStatsSaveData CreatePlayerStatsSaveData();
    void ApplyInventoryData(const InventorySaveData& data);
    void ApplyPropertyData(const PropertySaveData& data);
    void ApplyWaveData(const WaveSaveData& data);
    void ApplyPlayerStatsData(const PlayerStatsSaveData& data);
    void ApplyDelivered(Property& property, const PropertySaveData::Delivered& delivered);
    // Shows the notice once the store refuses every save.
    void UpdateNotice();

    eng::Ref<Inventory> inventory;
    // Entries of the loaded record for properties this village does not have.
    std::vector<std::pair<int32_t, int32_t>> foreignLevels_;
    std::vector<std::pair<int32_t, PropertySaveData::Delivered>> foreignDelivered_;
    bool applying_ = false;  // setters called by the load must not save a half-applied record
    // The world's save points and reset (SavePoints), heard from Awake on.
    MulticastEvent<>::Id savePointId_ = 0, resetId_ = 0;
};

}  // namespace game
