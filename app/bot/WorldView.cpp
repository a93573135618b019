/*
 * Turns the live scene into a plain snapshot the bot can decide on. Read clears the view, finds
 * the player, and then fills in the tools, plots, nodes, stalls, tutorial, wave and screens,
 * leaving defaults where an object is absent. Panels and buttons are looked up through one table
 * of scene paths, which MissingObjects checks as well, so the startup check and the reading cannot
 * drift apart. The helpers work out tool prices and rates past the end of the game's tables
 * without changing them.
 */
#include "app/bot/WorldView.h"

#include <algorithm>
#include <iterator>

#include "app/common/ObjectPath.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneNames.h"
#include "game/core/Tool.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/Flag.h"
#include "game/defence/PathFollow.h"
#include "game/defence/Tower.h"
#include "game/economy/Blacksmith.h"
#include "game/economy/Builder.h"
#include "game/economy/Chest.h"
#include "game/economy/Merchant.h"
#include "game/economy/Property.h"
#include "game/flow/GameManager.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/player/Axe.h"
#include "game/player/CameraFollow.h"
#include "game/player/Joystick.h"
#include "game/player/Picaxe.h"
#include "game/resources/Inventory.h"
#include "game/resources/Rock.h"
#include "game/resources/Stack.h"
#include "game/resources/TreeC.h"

namespace stackstead::bot {

namespace {

// Drops the height: the y of the result holds the world's z, which all ground positions and zones
// here rely on.
eng::Vec2 Flat(eng::Vec3 v) { return {v.x, v.z}; }

// A node below this height has been felled or mined and waits to come back.
constexpr float kSunkHeight = -1;

// Entry `index` of a tool's table as the game grows it, without growing the
// game's own copy (the view only reads).
int32_t TableEntry(const std::vector<int32_t>& table, int64_t index, game::Tool::Growth growth) {
    // An empty table or a negative index gives 0, which NextPrice passes on as nothing on sale.
    if (table.empty() || index < 0) return 0;
    if (index < static_cast<int64_t>(table.size())) return table[static_cast<size_t>(index)];
    int32_t value = table.back();
    // Past the end, the last entry is grown once per missing step: with 3 entries, index 4 takes
    // two steps. A value that growth leaves as it is ends the loop early, so a far index costs
    // little once the value has settled.
    for (int64_t i = static_cast<int64_t>(table.size()); i <= index; ++i) {
        const int32_t next = game::Tool::Grow(value, growth);
        if (next == value) break;
        value = next;
    }
    return value;
}

// The price of the next level sits at level + 1 in the table. The largest int32_t stands for no
// sale and becomes 0, the mark ToolState uses; otherwise the bot would see a price to save up for.
int32_t NextPrice(const game::Tool& tool) {
    const int32_t price = TableEntry(tool.prices, static_cast<int64_t>(tool.level) + 1, game::Tool::kPriceGrowth);
    return price == std::numeric_limits<int32_t>::max() ? 0 : price;
}

// Takes the first trigger collider and skips solid ones, which block the player instead of noting
// a visit. Without an object or a trigger, `present` stays false, and the zero-sized box must not
// be used as a place.
Zone ZoneOf(const eng::GameObject* go) {
    Zone zone;
    if (!go) return zone;
    for (const eng::Collider* collider : go->GetComponents<eng::Collider>()) {
        if (!collider->isTrigger) continue;
        const eng::Aabb box = collider->bounds();
        zone.present = true;
        zone.min = Flat(box.min);
        zone.max = Flat(box.max);
        return zone;
    }
    return zone;
}

// Every object the view reads by path, with what the bot wants it for.
enum class PathRead {
    MerchantPanel,
    SellWood,
    SellStone,
    SellIron,
    BlacksmithPanel,
    UpgradeAxe,
    UpgradePickaxe,
    UpgradeStack,
    MainMenu,
    LoseRestart,
    WinContinue,
    LevelStart,
    Resume,
    WaveResult,
    Collect,
    Count
};
struct ObjectRead {
    const char* path;
    const char* usedFor;
};
// The entries must stand in the order of PathRead, as the enum value is the index into this table.
// Wood, stone, iron and axe, pickaxe, stack must also stay side by side, because Nth steps through
// them.
constexpr ObjectRead kObjectsRead[] = {
    {"Canvas/Merchant Panel", "to see the merchant's panel open"},
    {"Canvas/Merchant Panel/Wood", "to sell wood"},
    {"Canvas/Merchant Panel/Stone", "to sell stone"},
    {"Canvas/Merchant Panel/Iron", "to sell iron"},
    {"Canvas/Blacksmith Panel", "to see the blacksmith's panel open"},
    {"Canvas/Blacksmith Panel/Axe", "to upgrade the axe"},
    {"Canvas/Blacksmith Panel/Pickaxe", "to upgrade the pickaxe"},
    {"Canvas/Blacksmith Panel/Stack", "to upgrade the stack"},
    {"Screens/MainMenu", "to tap the main menu away"},
    {"Screens/LoseScreen/RestartButton", "to restart a lost level"},
    {"Screens/WinScreen/ContinueButton", "to go on after a won level"},
    {"Screens/NewLevelStart/StartButton", "to start a new level"},
    {"Screens/PauseMenu/ResumeButton", "to leave the pause menu"},
    {"Canvas/Wave Result", "to see a wave's result"},
    {"Canvas/Wave Result/Collect", "to collect a wave's reward"},
};
// Catches an entry added to only one of the two lists; two entries swapped would still pass.
static_assert(std::size(kObjectsRead) == static_cast<size_t>(PathRead::Count));

// Steps on from `first` in enum order: SellWood is 1, so i = 2 gives 3, SellIron.
PathRead Nth(PathRead first, size_t i) { return static_cast<PathRead>(static_cast<size_t>(first) + i); }

// A button that is absent, hidden or without a rectangle comes back unusable with an empty
// rectangle. An object that has a rectangle but no Button component counts as usable, since
// nothing on it can refuse the tap.
Button ButtonAt(eng::World& world, PathRead read) {
    Button out;
    eng::GameObject* go = world.Find(kObjectsRead[static_cast<size_t>(read)].path);
    if (!go || !go->activeInHierarchy()) return out;
    auto* rect = go->GetComponent<eng::RectTransform>();
    if (!rect) return out;
    out.rect = rect->screenRect();
    const auto* button = go->GetComponent<eng::Button>();
    out.usable = !button || button->IsInteractable();
    return out;
}

bool Shown(eng::World& world, PathRead read) {
    eng::GameObject* go = world.Find(kObjectsRead[static_cast<size_t>(read)].path);
    return go && go->activeInHierarchy();
}

// The table holds an index and not a speed, so the entry for the level goes through
// GetSpeedByIndex.
float ChopSpeed(const std::vector<int32_t>& speeds, int32_t level) {
    return game::Tool::GetSpeedByIndex(TableEntry(speeds, level, game::Tool::kTableGrowth));
}

}  // namespace

// Lines are joined by a newline with none at the end, so an empty result means every path was
// found. One pass gathers all the gaps instead of stopping at the first.
std::string WorldView::MissingObjects(const eng::World& world) {
    std::string lines;
    for (const ObjectRead& read : kObjectsRead) {
        std::string missing;
        if (ObjectPath::In(world, read.path, missing)) continue;
        lines += std::string(lines.empty() ? "" : "\n") + "the bot reads \"" + read.path + "\" (" + read.usedFor +
                 ") and the scene has no such object: " + missing;
    }
    return lines;
}

int32_t Plot::MissingTotal() const {
    int32_t total = 0;
    for (int32_t m : missing)
        total += m;
    return total;
}

// Tower plots are counted here too, so TowerLevels is a part of this sum and not an addition to
// it.
int32_t WorldView::PropertyLevels() const {
    int32_t total = 0;
    for (const Plot& p : plots)
        total += p.level;
    return total;
}

int32_t WorldView::TowerLevels() const {
    int32_t total = 0;
    for (const Plot& p : plots)
        if (p.tower) total += p.level;
    return total;
}

// Everything is reset first, so an object that has left the scene does not keep its values from
// the last look. Only a missing player makes this return false, with all fields at their defaults;
// other absent objects leave just their own fields so.
bool WorldView::Read(eng::World& world) {
    *this = WorldView();
    eng::GameObject* playerGo = world.FindWithTag(game::tags::kPlayer);
    if (!playerGo) return false;
    playerFound = true;
    const eng::Transform& pt = playerGo->transform;
    player = Flat(pt.position());
    // The character's root never turns; the joystick's axes are its axes.
    stickRight = Flat(pt.right()).Normalized();
    stickUp = Flat(pt.forward()).Normalized();

    if (auto* stick = world.FindObjectOfType<game::Joystick>()) {
        // The radius is in canvas units and the scale turns it into screen pixels. When its x is
        // 0, half the background's size is used: 200 by 200 at scale 1.5 gives 150 pixels. The
        // smaller side is taken, so a full push fits both axes.
        const float scale = stick->canvas ? stick->canvas->scaleFactor() : 1.0f;
        eng::Vec2 r = stick->radius;
        if (r.x == 0 && stick->background) r = stick->background->sizeDelta * 0.5f;
        stickRadius = std::min(r.x, r.y) * scale;
    }

    if (auto* inv = playerGo->GetComponent<game::Inventory>())
        counts = {inv->WoodCount(), inv->StoneCount(), inv->IronCount(), inv->CoinCount(), inv->GemCount()};
    if (auto* st = playerGo->GetComponent<game::Stack>()) {
        stackCapacity = static_cast<int32_t>(st->stackDatas.size());
        for (const game::StackData& slot : st->stackDatas) {
            // A slot that is not free counts as used even while it is marked empty, but then has
            // no type to count. So stackUsed can be larger than the sum of `carried`.
            if (slot.IsFree()) continue;
            ++stackUsed;
            if (!slot.IsEmpty) ++carried[static_cast<size_t>(slot.Type)];
        }
        piecesFlying = st->Flying();
        stack.level = st->level;
        stack.nextPrice = NextPrice(*st);
        stack.rateNow = static_cast<float>(st->Capacity());
        const int32_t next = st->level + 1;
        // The sizes start at level 1, so level n is entry n - 1: from level 0 the next is entry 0.
        // At the top level the next rate equals the present one, which shows no gain from an
        // upgrade.
        stack.rateNext = next >= 1 && next <= game::Stack::kTopLevel
                             ? static_cast<float>(game::Stack::kLevelSizes[next - 1].vertical *
                                                  game::Stack::kLevelSizes[next - 1].horizontal)
                             : stack.rateNow;
    }
    if (auto* a = playerGo->GetComponentInChildren<game::Axe>(true)) {
        axe.level = a->level;
        axe.nextPrice = NextPrice(*a);
        // Power times speed, so a rise in either shows: power 3 at speed 2 measures 6.
        axe.rateNow = static_cast<float>(TableEntry(a->axePowers, a->level, game::Tool::kTableGrowth)) *
                      ChopSpeed(a->axeSpeeds, a->level);
        axe.rateNext = static_cast<float>(TableEntry(a->axePowers, a->level + 1, game::Tool::kTableGrowth)) *
                       ChopSpeed(a->axeSpeeds, a->level + 1);
    }
    if (auto* p = playerGo->GetComponentInChildren<game::Picaxe>(true)) {
        pickaxe.level = p->level;
        pickaxe.nextPrice = NextPrice(*p);
        pickaxe.rateNow = static_cast<float>(TableEntry(p->picaxePowers, p->level, game::Tool::kTableGrowth)) *
                          ChopSpeed(p->picaxeSpeeds, p->level);
        pickaxe.rateNext = static_cast<float>(TableEntry(p->picaxePowers, p->level + 1, game::Tool::kTableGrowth)) *
                           ChopSpeed(p->picaxeSpeeds, p->level + 1);
    }

    // Hidden plots are listed too, with `open` left false, so their names and levels stay known
    // before they are shown.
    for (game::Property* property : world.FindObjectsOfType<game::Property>(true)) {
        Plot plot;
        plot.name = property->gameObject().name;
        plot.level = property->level;
        plot.lastLevel = property->LastLevel();
        // The building a plot gets next is at level + 1, and a level below 0 is held to entry 0.
        // Level 2 looks at entry 3.
        const size_t next = static_cast<size_t>(std::max(0, plot.level + 1));
        if (next < property->buildings.size())
            if (eng::GameObject* building = property->buildings[next].get())
                plot.tower = building->GetComponentInChildren<game::Tower>(true) != nullptr;
        // When the next building has no tower or there is none, the one standing now is checked.
        // Without this a tower at its last level would drop out of TowerLevels.
        if (plot.level > 0 && !plot.tower && static_cast<size_t>(plot.level) < property->buildings.size())
            if (eng::GameObject* building = property->buildings[static_cast<size_t>(plot.level)].get())
                plot.tower = building->GetComponentInChildren<game::Tower>(true) != nullptr;
        if (game::Builder* builder = property->gameObject().GetComponentInChildren<game::Builder>(true)) {
            plot.zone = ZoneOf(&builder->gameObject());
            const bool shown = property->gameObject().activeInHierarchy() && builder->isActiveAndEnabled();
            // The level is the index of the needs for building on, so with 3 entries levels 0 to 2
            // are open and level 3 is finished.
            if (shown && plot.level >= 0 && static_cast<size_t>(plot.level) < builder->levelDataHolder.size()) {
                plot.open = true;
                // Entries of the same type add up. A negative one counts as 0, so it cannot hide
                // another's need: 4 and -1 give 4, not 3.
                for (const game::BuilderData& d : builder->levelDataHolder[static_cast<size_t>(plot.level)].Datas)
                    plot.missing[static_cast<size_t>(d.Type)] += std::max(0, d.GetRequiredCount());
            }
        }
        plots.push_back(std::move(plot));
    }
    // Gives the plots the same order at each look, whatever order the search returns. The order is
    // by text, so "Property 10" comes before "Property 2".
    std::sort(plots.begin(), plots.end(), [](const Plot& a, const Plot& b) { return a.name < b.name; });

    for (game::TreeC* tree : world.FindObjectsOfType<game::TreeC>()) {
        const eng::Vec3 at = tree->transform().position();
        if (at.y > kSunkHeight && tree->health > 0) nodes.push_back({static_cast<int>(tree->type), Flat(at)});
    }
    for (game::Rock* rock : world.FindObjectsOfType<game::Rock>()) {
        const eng::Vec3 at = rock->transform().position();
        if (at.y > kSunkHeight && rock->health > 0) nodes.push_back({static_cast<int>(rock->type), Flat(at)});
    }
    for (game::Chest* chest : world.FindObjectsOfType<game::Chest>())
        if (!chest->used) chests.push_back(Flat(chest->transform().position()));

    if (auto* merchant = world.FindObjectOfType<game::Merchant>()) {
        merchantZone = ZoneOf(&merchant->gameObject());
        // Only the first three resource types are sold; coins and gems have no entry in the sale
        // arrays.
        for (int t = 0; t < 3; ++t) {
            const auto type = static_cast<game::ResourceType>(t);
            saleUnits[static_cast<size_t>(t)] = merchant->GetRequiredResourceAmount(type);
            salePays[static_cast<size_t>(t)] = merchant->SaleValue(type);
        }
    }
    if (auto* smith = world.FindObjectOfType<game::Blacksmith>()) blacksmithZone = ZoneOf(&smith->gameObject());
    if (auto* flag = world.FindObjectOfType<game::Flag>()) flagZone = ZoneOf(&flag->gameObject());
    merchantPanel = Shown(world, PathRead::MerchantPanel);
    if (merchantPanel) {
        // Sell buttons are read only while the panel shows; otherwise they keep the unusable
        // default from the reset.
        for (size_t i = 0; i < sellButtons.size(); ++i)
            sellButtons[i] = ButtonAt(world, Nth(PathRead::SellWood, i));
    }
    blacksmithPanel = Shown(world, PathRead::BlacksmithPanel);
    if (blacksmithPanel) {
        for (size_t i = 0; i < upgradeButtons.size(); ++i)
            upgradeButtons[i] = ButtonAt(world, Nth(PathRead::UpgradeAxe, i));
    }

    if (auto* tutorial = world.FindObjectOfType<game::OnboardingManager>(true)) {
        tutorialRunning = tutorial->isActiveAndEnabled();
        tutorialStagesDone = tutorial->stage4;
        // The loop runs to the end, so if several arrows show at once, the last of them in this
        // list is kept.
        for (const eng::Ref<eng::GameObject>* arrow :
             {&tutorial->firstArrow, &tutorial->woodArrow, &tutorial->woodReturnArrow, &tutorial->stoneArrow,
              &tutorial->stoneReturnArrow})
            if (eng::GameObject* go = arrow->get(); go && go->activeInHierarchy()) {
                arrowName = go->name;
                arrowAt = Flat(go->transform.position());
            }
    }
    if (auto* camera = world.FindObjectOfType<game::CameraFollow>()) {
        introTour = camera->onboarding;
        inWaveMode = camera->inWaveMode;
    }
    if (eng::GameObject* area = world.FindWithTag(game::tags::kEnemyArea))
        if (auto* spawner = area->GetComponent<game::EnemySpawner>()) {
            waveCount = spawner->currentWaveCount;
            cooldown = spawner->currentCooldown;
            waveActive = spawner->isWaveActive;
            enemiesLeft = spawner->currentEnemyCount;
        }
    for (game::PathFollow* enemy : world.FindObjectsOfType<game::PathFollow>()) {
        // An enemy that is dying may still be in the scene, and counting it would overstate how
        // far the wave has come.
        if (enemy->isDead || enemy->dying()) continue;
        float share = 1;  // off the road: at the entrance, attacking
        if (enemy->onPath) {
            const eng::Path* route = enemy->enemyRoute.get();
            // A missing route or one without length is passed over, which also keeps the division
            // below from dividing by zero. An enemy 30 along a road of 120 gives 0.25.
            if (!route || route->Length() <= 0) continue;
            share = std::clamp(enemy->distanceTravelled / route->Length(), 0.0f, 1.0f);
        }
        furthestEnemy = std::max(furthestEnemy, share);
    }
    if (auto* manager = world.FindObjectOfType<game::GameManager>()) levelStarted = manager->levelStarted();

    mainMenu = Shown(world, PathRead::MainMenu);
    loseRestart = ButtonAt(world, PathRead::LoseRestart);
    winContinue = ButtonAt(world, PathRead::WinContinue);
    levelStart = ButtonAt(world, PathRead::LevelStart);
    resume = ButtonAt(world, PathRead::Resume);
    resultShown = Shown(world, PathRead::WaveResult);
    collect = ButtonAt(world, PathRead::Collect);
    return true;
}

}  // namespace stackstead::bot
