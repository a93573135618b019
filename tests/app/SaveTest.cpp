// The save game in the village as the programs run it, with real files in a
// scratch folder: what a stored record brings back at start, what is stored on
// focus loss, pause and quit, the reset, and a played game that survives a quit.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "PastTutorial.h"
#include "app/common/GameApp.h"
#include "app/common/HeadlessRun.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/FolderLock.h"
#include "game/core/SaveStore.h"
#include "game/core/TestSupport.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/WaveResultManager.h"
#include "game/economy/Builder.h"
#include "game/economy/Property.h"
#include "game/flow/GameManager.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/persistence/Save.h"
#include "game/player/Axe.h"
#include "game/player/Picaxe.h"
#include "game/player/PlayerMovement.h"
#include "game/resources/Inventory.h"
#include "game/resources/Stack.h"

namespace game {
// Failures show the record as its text.
inline void PrintTo(const GameData& data, std::ostream* os) { *os << data.ToJson(); }
}  // namespace game

namespace {

namespace fs = std::filesystem;
using game::GameData;

// The village on `data`, started as a program starts it.
struct Village {
    // The struct defines no destructor of its own, so a test that wants the quit to store
    // something calls app.Quit() itself.
    stackstead::GameApp app;
    std::string error;

    // Start's result is kept instead of asserted, because gtest's ASSERT macros need a function
    // returning void and cannot be used in a constructor. Each test therefore checks `started`
    // first and prints `error`. No frame has run when the constructor returns, so a test can look
    // at the state exactly as the load left it.
    explicit Village(const fs::path& data) {
        stackstead::GameOptions options;
        options.assets = STACKSTEAD_SOURCE_DIR "/assets";
        options.dataDir = data;
        started = app.Start(options, error);
    }
    bool started = false;

    void Frames(int n) {
        // The step is a fixed sixtieth of a second, so frame counts read as game time: Frames(120)
        // is two seconds, whatever the speed of the machine.
        for (int i = 0; i < n; ++i)
            app.Frame(1.0f / 60);
    }
    eng::World& world() { return app.world(); }
    template <class T>
    T* On(const std::string& tag) {
        // Null when no object has the tag or the object lacks the component. The accessors below
        // dereference the result directly, so they need a started village whose scene holds that
        // object.
        eng::GameObject* go = world().FindWithTag(tag);
        return go ? go->GetComponent<T>() : nullptr;
    }
    game::Save& save() { return *On<game::Save>("SaveObject"); }
    game::Inventory& inventory() { return *On<game::Inventory>("Player"); }
    game::Stack& stack() { return *On<game::Stack>("Player"); }
    game::EnemySpawner& spawner() { return *On<game::EnemySpawner>("Enemy/Area"); }
    game::OnboardingManager& onboarding() { return *On<game::OnboardingManager>("OnboardingManager"); }
    // Hidden ones too: through the save's list.
    game::Property& property(int index) {
        // The match is on the property's own index, not on its position in the list, so the list
        // may be in another order or have gaps.
        for (const auto& p : save().properties)
            if (p.get()->index == index) return *p.get();
        ADD_FAILURE() << "no property " << index;
        // ADD_FAILURE marks the test as failed but does not stop it, and a reference has to be
        // returned, so the first property stands in. This needs a list that is not empty.
        return *save().properties.front().get();
    }
    game::Builder& builder(int index) {
        for (game::Builder* b : world().FindObjectsOfType<game::Builder>(true))
            if (b->property.get() == &property(index)) return *b;
        ADD_FAILURE() << "no builder for property " << index;
        return *world().FindObjectsOfType<game::Builder>(true).front();
    }
    // The counts delivered to the current level of property `index`.
    std::vector<int> Delivered(int index) {
        // One count per requirement, in the order of the builder's own list, so {9, 0} for
        // property 1 means 9 wood and 0 stone. A builder without data gives an empty vector, which
        // differs from a list of zeros.
        std::vector<int> counts;
        if (auto* datas = builder(index).BuilderDatas())
            for (const auto& d : *datas)
                counts.push_back(d.importedCount);
        return counts;
    }
    // Counts the filled slots and not the inventory's numbers, so a test can hold the two against
    // each other.
    int Carried() {
        int n = 0;
        for (const auto& slot : stack().stackDatas)
            n += slot.IsEmpty ? 0 : 1;
        return n;
    }
};

// Writes the file directly, without the game's own store. The record is JSON text held as a string
// inside an outer JSON object, so it is encoded twice: {"GameData": "{...}"}. The folder is
// created first because the path given may not exist yet.
void Store(const fs::path& data, const GameData& record) {
    fs::create_directories(data);
    testing_support::WriteText(data / "save.json", nlohmann::json{{"GameData", record.ToJson()}}.dump());
}

// Undoes both layers that Store writes. A broken outer JSON throws and ends the test, while a
// record that does not parse adds a failure with its reason and returns an empty record, so the
// caller can go on.
GameData Stored(const fs::path& data) {
    const auto file = nlohmann::json::parse(testing_support::ReadText(data / "save.json"));
    std::string problem;
    auto record = GameData::FromJson(file.at("GameData").get<std::string>(), problem);
    EXPECT_TRUE(record) << problem;
    return record.value_or(GameData());
}

// Everything not named here keeps its default. The tutorial flag follows the level: level 0 leaves
// it open, and any higher level marks it done, so the two never contradict each other in a record
// made here.
GameData WithFirstProperty(int level, int gems, int waves) {
    GameData record = GameData::Default();
    record.propertySaveData.Set(0, level);
    record.inventorySaveData[game::ResourceType::Gem] = gems;
    record.waveSaveData.waveCount = waves;
    record.playerStatsSaveData.onboardingComplete = level > 0;
    return record;
}

TEST(VillageSave, ARecordLoadsWithTheFirstRunRules) {
    struct Case {
        const char* name;
        GameData record;
        int gems;
        bool firstCooldown;  // the spawner's cooldown set to 5
    };
    // The first two rows show that five gems is a floor and not a fixed gift: 3 is raised to 5,
    // but 8 stays 8. The third shows that the floor ends once the first property is built, as 3
    // stays 3. The last two differ in the waves alone, which decides the first cooldown.
    const Case cases[] = {
        {"first property not built, 3 gems", WithFirstProperty(0, 3, 0), 5, false},
        {"first property not built, 8 gems", WithFirstProperty(0, 8, 0), 8, false},
        {"first property built, no wave won", WithFirstProperty(1, 3, 0), 3, true},
        {"first property built, two waves won", WithFirstProperty(1, 3, 2), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        Store(data.path(), c.record);
        Village v(data.path());
        ASSERT_TRUE(v.started) << v.error;
        EXPECT_EQ(v.inventory().GemCount(), c.gems);
        // Comparing the equality with a bool checks both directions in one line: the cooldown must
        // be the first one where the case says so, and must be something else where it does not.
        // The value is printed because a failure would otherwise show just true and false.
        EXPECT_EQ(v.spawner().CurrentCooldown() == game::Save::kFirstCooldown, c.firstCooldown)
            << v.spawner().CurrentCooldown();
        EXPECT_EQ(v.spawner().CurrentWaveCount(), c.record.waveSaveData.waveCount);
    }
}

TEST(VillageSave, SavedWoodComesBackAsPiecesFlyingOntoTheStack) {
    testing_support::TempDir data;
    GameData record = GameData::Default();
    record.inventorySaveData[game::ResourceType::Wood] = 6;
    Store(data.path(), record);
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    EXPECT_EQ(v.inventory().WoodCount(), 0) << "counted when each piece lands";
    // Two seconds of game time, enough for all six pieces to land. Checking sooner could catch
    // some of them in the air, where they are not counted.
    v.Frames(120);
    EXPECT_EQ(v.inventory().WoodCount(), 6);
    EXPECT_EQ(v.Carried(), 6);
}

// A carried unit counts only while its piece is on the stack: a record holding
// more than the stack has room for comes back as what fits, at the cost of the
// free slots (not two billion steps), and one warning names what was dropped.
TEST(VillageSave, CarriedCountsPastTheRoomComeBackAsWhatFitsWithOneWarning) {
    testing_support::TempDir data;
    GameData record = GameData::Default();
    // Wood alone asks for far more than the stack holds, so it takes every slot and leaves none
    // for the stone and iron. That is why both are expected at 0 and reported as dropped in full.
    record.inventorySaveData[game::ResourceType::Wood] = INT32_MAX;
    record.inventorySaveData[game::ResourceType::Stone] = 100;
    record.inventorySaveData[game::ResourceType::Iron] = 4;
    Store(data.path(), record);
    // The capture has to exist before the village, since the warning is logged while the record
    // loads.
    eng::ScopedLogCapture log;
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    // The room is read from the running stack, so the test does not depend on the size of the
    // first layout. The assertion after it makes sure that the 100 stone would not fit even on an
    // empty stack.
    const int room = static_cast<int>(v.stack().stackDatas.size());
    ASSERT_LT(room, 100);
    v.Frames(120);
    EXPECT_EQ(v.inventory().WoodCount(), room);
    EXPECT_EQ(v.inventory().StoneCount(), 0);
    EXPECT_EQ(v.inventory().IronCount(), 0);
    EXPECT_EQ(v.Carried(), room);
    // Picks out the warnings about room, so an unrelated warning does not upset the count. Exactly
    // one is expected for three resources: they share a line instead of getting one each.
    std::vector<std::string> warned;
    for (const auto& line : log.sink.lines)
        if (line.level == eng::LogLevel::Warning && line.text.find("no room") != std::string::npos)
            warned.push_back(line.text);
    ASSERT_EQ(warned.size(), 1u);
    // The dropped amount is what was stored less what fitted. With room for 30, for instance, the
    // text would be "2147483617 wood of 2147483647".
    const std::string dropped = std::to_string(INT32_MAX - room) + " wood of " + std::to_string(INT32_MAX);
    EXPECT_NE(warned[0].find(dropped), std::string::npos) << warned[0];
    EXPECT_NE(warned[0].find("100 stone of 100"), std::string::npos) << warned[0];
    EXPECT_NE(warned[0].find("4 iron of 4"), std::string::npos) << warned[0];
}

TEST(VillageSave, TheRecordOfAPlayedGameIsStableHidesNothingAndSurvivesAQuit) {
    testing_support::TempDir data;
    GameData played;
    {
        // The inner block ends this village before the next one starts on the same folder. A
        // folder in use by another running game is not saved to, so the two must not overlap.
        Village v(data.path());
        ASSERT_TRUE(v.started) << v.error;
        v.Frames(2);
        // Still in the tutorial: a hidden property is stored at level 0.
        ASSERT_FALSE(v.property(3).gameObject().activeInHierarchy());
        v.property(3).SetLevel(2);
        // The property really has level 2 here, but the record says 0 as long as it is hidden.
        // Once the tutorial shows every property, the same level is stored as 2, which is checked
        // further down.
        EXPECT_EQ(*Stored(data.path()).propertySaveData.LevelOf(3), 0);

        v.inventory().SetStoneCount(4);
        v.inventory().SetIronCount(2);
        v.inventory().SetCoinCount(40);
        v.inventory().SetGemCount(9);
        v.property(0).SetLevel(1);  // the first tower: the tutorial shows the rest
        v.Frames(10);
        // Shows the remaining properties, property 3 among them, so that the level it was given
        // while hidden now counts in the record.
        v.onboarding().ActivateAllProperties();
        v.property(5).SetLevel(1);
        v.stack().SetLevel(1);
        v.stack().axe.get()->SetLevel(2);
        v.stack().picaxe.get()->SetLevel(1);
        v.spawner().SetCurrentWaveCount(3);
        game::GameManager::GetInstance()->buttonOnboarded = true;
        v.Frames(100);  // the property pops end

        v.save().SaveFile();
        // The raw text is compared, not the parsed record, so a change in order or formatting
        // between two saves would show as well.
        const std::string first = testing_support::ReadText(data.path() / "save.json");
        v.save().SaveFile();
        EXPECT_EQ(testing_support::ReadText(data.path() / "save.json"), first) << "saving twice: the same record";
        // Read before the quit. Since the next village loads what the quit left in the file,
        // comparing its record with this one also proves that the quit changed nothing.
        played = Stored(data.path());
        EXPECT_EQ(played, v.save().CreateGameData());
        v.app.Quit();
    }
    EXPECT_EQ(played.inventorySaveData, game::InventorySaveData(0, 4, 2, 40, 9));
    // The 2 is the axe's level; the stack and the pickaxe both have level 1. The first of the two
    // flags to be earned, the end of the tutorial, was never set by hand: it follows from the
    // first tower and the properties being shown.
    EXPECT_EQ(played.playerStatsSaveData, game::PlayerStatsSaveData(1, 2, 1, true, true));
    EXPECT_EQ(played.waveSaveData.waveCount, 3);
    EXPECT_EQ(*played.propertySaveData.LevelOf(0), 1);
    EXPECT_EQ(*played.propertySaveData.LevelOf(3), 2);
    EXPECT_EQ(*played.propertySaveData.LevelOf(5), 1);

    Village again(data.path());
    ASSERT_TRUE(again.started) << again.error;
    again.Frames(120);
    // Compares the whole record, so a field that is stored but not loaded, or loaded but not
    // stored, fails here. It waits for the frames above because carried pieces count when they
    // land.
    EXPECT_EQ(again.save().CreateGameData(), played);
    // 4 stone and 2 iron make 6 pieces. Coins and gems take no slot.
    EXPECT_EQ(again.Carried(), 6) << "the stone and the iron flew back onto the stack";
    EXPECT_EQ(game::GameManager::GetInstance()->level, 3);
    // The tutorial is skipped: no arrow, every property shown at full size.
    game::OnboardingManager& tutorial = again.onboarding();
    // The tutorial component being off is not enough, as its arrows are separate objects that
    // could still be showing; each one is checked on its own.
    EXPECT_FALSE(tutorial.enabled());
    for (const auto* arrow : {&tutorial.firstArrow, &tutorial.woodArrow, &tutorial.woodReturnArrow,
                              &tutorial.stoneArrow, &tutorial.stoneReturnArrow, &tutorial.callParticle})
        EXPECT_FALSE(arrow->get()->activeSelf()) << arrow->get()->path();
    for (const auto& p : tutorial.properties) {
        EXPECT_TRUE(p.get()->activeInHierarchy()) << p.get()->path();
        // A property can be active and still be scaled down in the middle of its pop, so the scale
        // is checked along with the visibility.
        EXPECT_FLOAT_EQ(p.get()->transform.localScale().x, 1) << p.get()->path();
    }
}

TEST(VillageSave, TheStartSaysWhereTheProgressIsKept) {
    testing_support::TempDir data;
    eng::ScopedLogCapture log;
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    int said = 0;
    // The whole line has to match, path included, and the sum adds 1 for each match, so a second
    // announcement would fail just as a missing one would.
    for (const auto& line : log.sink.lines)
        said += line.level == eng::LogLevel::Info && line.text == "Save data: " + (data.path() / "save.json").string();
    EXPECT_EQ(said, 1);
}

TEST(VillageSave, FocusLossPauseAndQuitStoreTheRecordAndTheirReversesDoNot) {
    struct Case {
        const char* event;
        bool stores;
    };
    // Leaving the game in some way stores; coming back to it does not. Each case gets its own
    // folder and village, so a file from one event cannot be taken for that of another.
    const Case cases[] = {{"blur", true}, {"pause", true}, {"quit", true}, {"focus", false}, {"resume", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        testing_support::TempDir data;
        Village v(data.path());
        ASSERT_TRUE(v.started) << v.error;
        v.Frames(2);
        // The 77 coins mark this moment. A file might hold an earlier state, so its mere existence
        // proves nothing; it has to contain this number.
        v.inventory().SetCoinCount(77);
        const std::string e = c.event;
        eng::World& w = v.world();
        // No frame runs after the event, so the record must be written while the event is being
        // handled and not at some later update.
        if (e == "blur") w.SendApplicationFocus(false);
        if (e == "focus") w.SendApplicationFocus(true);
        if (e == "pause") w.SendApplicationPause(true);
        if (e == "resume") w.SendApplicationPause(false);
        // The quit reaches the game manager before the save, as in every program.
        if (e == "quit") v.app.Quit();
        const bool exists = fs::exists(data.path() / "save.json");
        // The existence test comes first so that Stored, which needs a readable file, is skipped
        // when there is none. The result is then compared with the case: both false is a pass for
        // focus and resume.
        EXPECT_EQ(exists && Stored(data.path()).inventorySaveData[game::ResourceType::Coin] == 77, c.stores);
    }
}

TEST(VillageSave, AResetStoresANewGameButKeepsTheButtonTutorialDone) {
    testing_support::TempDir data;
    // Properties, resources, waves and player levels are all moved away from a new game's values,
    // so that anything the reset forgot would show up in the comparison of whole records.
    GameData record = WithFirstProperty(2, 12, 4);
    record.inventorySaveData = game::InventorySaveData(3, 4, 5, 60, 12);
    record.propertySaveData.Set(7, 1);
    record.playerStatsSaveData = game::PlayerStatsSaveData(2, 3, 1, true, true);
    Store(data.path(), record);
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    v.Frames(2);
    // Started after the village has loaded, so the message found must come from the reset.
    eng::ScopedLogCapture log;
    v.save().ResetData();
    EXPECT_TRUE(log.sink.Contains("Data reset complete."));
    GameData fresh = GameData::Default();
    // The one field that differs from a plain new game. The flag for the main tutorial was true in
    // the old record as well, and it is expected back at its default.
    fresh.playerStatsSaveData.buttonOnboarded = true;
    EXPECT_EQ(Stored(data.path()), fresh);
}

TEST(VillageSave, AnIndexTheSceneDoesNotListIsSkippedAndTheRestLoads) {
    testing_support::TempDir data;
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    // Both references are taken before the list is changed, because property() searches that same
    // list and could not find index 3 afterwards.
    game::Property& unlisted = v.property(3);
    game::Property& listed4 = v.property(4);
    auto& listed = v.save().properties;
    // Removes the entry from the save's list while the property itself stays in the scene, which
    // is why its level can still be read below.
    std::erase_if(listed, [](const eng::Ref<game::Property>& p) { return p.get()->index == 3; });
    GameData record = WithFirstProperty(1, 5, 1);
    record.propertySaveData.Set(3, 2);
    record.propertySaveData.Set(4, 1);
    Store(data.path(), record);
    eng::ScopedLogCapture log;
    // The village started on an empty folder, and the record was written afterwards, so it has to
    // be loaded by hand.
    v.save().LoadFile();
    EXPECT_TRUE(log.sink.Contains("property index 3 (level 2)"));
    // The record asked for level 2, so 0 shows that the entry was skipped. Index 4 comes after it
    // and still loads, as does the wave count, so one unknown index does not end the load.
    EXPECT_EQ(unlisted.Level(), 0);
    EXPECT_EQ(listed4.Level(), 1);
    EXPECT_EQ(v.spawner().CurrentWaveCount(), 1);
}

TEST(VillageSave, ABadRecordGivesWayToTheBackupAndTwoBadOnesToANewGame) {
    testing_support::TempDir data;
    GameData older = WithFirstProperty(1, 7, 2);
    Store(data.path(), older);
    fs::rename(data.path() / "save.json", data.path() / "save.json.backup");
    // The outer JSON is valid and holds a record, but that record has nothing besides its version.
    // The failure therefore comes from checking the record and not from parsing the file, and the
    // message can name the missing part.
    testing_support::WriteText(data.path() / "save.json", R"({"GameData":"{\"formatVersion\":1}"})");
    {
        eng::ScopedLogCapture log;
        Village v(data.path());
        ASSERT_TRUE(v.started) << v.error;
        EXPECT_EQ(v.spawner().CurrentWaveCount(), 2) << "the backup's record";
        EXPECT_EQ(v.inventory().GemCount(), 7);
        EXPECT_TRUE(log.sink.Contains("(inventorySaveData is missing); moved it to "));
    }
    // This time both files are cut off after the first brace, so neither is JSON at all and no
    // record remains to fall back on.
    testing_support::WriteText(data.path() / "save.json", "{");
    testing_support::WriteText(data.path() / "save.json.backup", "{");
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    EXPECT_EQ(v.spawner().CurrentWaveCount(), 0);
    EXPECT_EQ(v.inventory().GemCount(), 5) << "a new game";
    // One file was moved aside by the first start and two by the second. Finding 3 also shows that
    // a later bad file does not overwrite one that was kept earlier.
    EXPECT_EQ(game::FileSaveStore(game::DataFolder(data.path())).CorruptFiles().size(), 3u);
}

TEST(VillageSave, ANewPlayerBuildsTheFirstTowerQuitsAndComesBackPastTheTutorial) {
    testing_support::TempDir data;
    // The first entry is the program's name, as in argv. The data folder is the scratch folder, so
    // that the village started below finds what the run left behind.
    std::vector<std::string> args = {"stackstead-headless",
                                     "--assets",
                                     STACKSTEAD_SOURCE_DIR "/assets",
                                     "--log",
                                     "error",
                                     "--data-dir",
                                     data.path().string(),
                                     "--console",
                                     STACKSTEAD_SOURCE_DIR "/assets/input/newgame.console"};
    std::istringstream in;
    std::ostringstream out;
    {
        eng::ScopedLogCapture quiet;
        ASSERT_EQ(stackstead::RunHeadless(args, in, out), 0) << out.str();
    }
    // Each output line is one JSON answer. Values and found objects are gathered separately in the
    // order of the script, so the indices below depend on it: a query added to the console file
    // shifts them, and the size checks catch that first.
    std::vector<nlohmann::json> values, found;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const auto a = nlohmann::json::parse(line);
        ASSERT_TRUE(a.value("ok", false)) << line;
        if (a.contains("value")) values.push_back(a["value"]);
        // at(0) throws when a search found no object, so a missing object ends the test here
        // instead of shifting the later entries.
        if (a.contains("objects")) found.push_back(a["objects"].at(0));
    }
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0]["active"], true) << "the first arrow of a new game";
    EXPECT_EQ(found[1]["active"], false) << "Property 1 hidden";
    EXPECT_EQ(found[2]["active"], false) << "the first arrow gone";
    EXPECT_EQ(found[3]["active"], true) << "the wood arrow";
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0], 1) << "the first tower";
    EXPECT_EQ(values[1], true);
    EXPECT_EQ(values[2], true) << "the tutorial counts as done";
    // Refers to an element of `values`, so nothing may be added to that vector while it is in use.
    // The amounts are compared with what the run itself reported, not with fixed numbers.
    const nlohmann::json& held = values[3];

    Village again(data.path());
    ASSERT_TRUE(again.started) << again.error;
    again.Frames(120);
    EXPECT_EQ(again.property(0).Level(), 1);
    EXPECT_EQ(again.inventory().StoneCount(), held["stoneCount"]);
    EXPECT_EQ(again.inventory().WoodCount(), held["woodCount"]);
    EXPECT_EQ(again.inventory().IronCount(), held["ironCount"]);
    EXPECT_EQ(again.inventory().CoinCount(), held["coinCount"]);
    EXPECT_EQ(again.inventory().GemCount(), held["gemCount"]);
    EXPECT_FALSE(again.onboarding().enabled()) << "the tutorial is skipped";
    EXPECT_FALSE(again.onboarding().woodArrow.get()->activeSelf());
    EXPECT_TRUE(again.property(1).gameObject().activeInHierarchy());
    EXPECT_EQ(again.spawner().CurrentCooldown(), game::Save::kFirstCooldown) << "the first wave comes soon";
}

TEST(VillageSave, ARisenPropertyAndACollectedWaveRewardAreStoredAtOnce) {
    testing_support::TempDir data;
    // Has to come before the village, which reads the folder as it starts.
    StartPastTheTutorial(data.path());
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    v.Frames(2);
    v.property(4).SetLevel(1);
    // No save, event or quit comes between the new level and this read, so raising the level must
    // itself have stored the record.
    EXPECT_EQ(*Stored(data.path()).propertySaveData.LevelOf(4), 1) << "no focus loss needed";

    game::WaveResultManager* results = v.spawner().uiWaveResult.get()->GetComponent<game::WaveResultManager>();
    ASSERT_NE(results, nullptr);
    v.spawner().uiWaveResult.get()->SetActive(true);
    // The 4 and the 2 are the coins and gems expected at the end. The panel is activated first and
    // given time to count up before the reward is collected.
    results->ShowUI(3, 4, 2);
    v.Frames(90);  // the count-up ends
    results->Collect();
    v.Frames(60);
    // One second after collecting, the file still has no coins: the reward is stored when the
    // icons arrive. The four seconds that follow give them time to do so.
    EXPECT_EQ(Stored(data.path()).inventorySaveData[game::ResourceType::Coin], 0) << "icons still flying";
    v.Frames(240);
    const GameData stored = Stored(data.path());
    EXPECT_EQ(stored.inventorySaveData[game::ResourceType::Coin], 4);
    // The 5 gems held at the start plus the 2 from the wave.
    EXPECT_EQ(stored.inventorySaveData[game::ResourceType::Gem], 5 + 2);
}

TEST(VillageSave, WhenNothingCanBeSavedTheScreenSaysWhyAndEveryFileStays) {
    // Takes a complete new game's record and raises nothing but its version, so the version is the
    // sole reason to refuse it.
    nlohmann::json later = nlohmann::json::parse(GameData::Default().ToJson());
    later["formatVersion"] = GameData::kFormatVersion + 1;
    const std::string newer = nlohmann::json{{"GameData", later.dump()}}.dump();
    struct Case {
        const char* name;
        // A plain function pointer, which works because the lambdas below capture nothing. The
        // newer record is therefore handed over as an argument, even to the layouts that ignore
        // it.
        void (*layout)(const fs::path& data, const std::string& newer);
        const char* says;
    };
    // The second layout makes save.json a folder: something is there under that name, yet it
    // cannot be read as a file, which is not the same as having no save. The third leaves the
    // files alone, as its obstacle is the lock taken below.
    const Case cases[] = {
        {"a record from a newer version",
         [](const fs::path& d, const std::string& text) { testing_support::WriteText(d / "save.json", text); },
         "your save is from a newer version of the game"},
        {"a save that cannot be read now",
         [](const fs::path& d, const std::string&) { fs::create_directories(d / "save.json" / "x"); },
         "the save cannot be read just now (cannot read "},
        {"another copy running on the folder", [](const fs::path&, const std::string&) {},
         "another copy of the game is running on the same save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        Store(data.path(), WithFirstProperty(2, 9, 3));
        // A good record lies ready as the backup in every case. It must still be there unchanged
        // at the end, however the main file fails.
        fs::rename(data.path() / "save.json", data.path() / "save.json.backup");
        c.layout(data.path(), newer);
        // Declared outside the village's block, so that the lock is taken before the start and
        // held until after the quit. The case is picked by the word "another" in its name, so a
        // further case should not use that word unless it wants the lock.
        game::FolderLock other;
        std::string error;
        if (std::string(c.name).find("another") != std::string::npos) {
            ASSERT_EQ(other.Acquire(game::DataFolder(data.path()), error), game::FolderLock::State::Held) << error;
        }
        const std::string backup = testing_support::ReadText(data.path() / "save.json.backup");
        // Stays empty when save.json is missing or is a folder; the comparison after the quit is
        // then skipped.
        const std::string file =
            fs::is_regular_file(data.path() / "save.json") ? testing_support::ReadText(data.path() / "save.json") : "";
        eng::ScopedLogCapture quiet;
        {
            Village v(data.path());
            ASSERT_TRUE(v.started) << v.error;
            v.Frames(2);
            eng::GameObject* notice = v.save().notice.get();
            ASSERT_NE(notice, nullptr);
            EXPECT_TRUE(notice->activeInHierarchy());
            const std::string said = v.save().noticeText.get()->text;
            // rfind with position 0 can match at the very start alone, so this checks that the
            // notice begins with these words.
            EXPECT_EQ(said.rfind("Progress is not being saved: ", 0), 0u) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
            // Gives the quit a change worth storing. If saving were still possible, the files
            // compared below would no longer be the same.
            v.inventory().SetCoinCount(500);
            v.app.Quit();
        }
        EXPECT_EQ(testing_support::ReadText(data.path() / "save.json.backup"), backup);
        if (!file.empty()) {
            EXPECT_EQ(testing_support::ReadText(data.path() / "save.json"), file);
        }
        // A save that is newer or unreadable for now is not a corrupt one, so nothing may have
        // been moved aside.
        EXPECT_EQ(game::FileSaveStore(game::DataFolder(data.path())).CorruptFiles().size(), 0u);
    }
    // A game that saves shows no notice.
    testing_support::TempDir data;
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    v.save().SaveFile();
    EXPECT_FALSE(v.save().notice.get()->activeSelf());
}

TEST(VillageSave, APropertyOfALaterVillageIsKeptInTheRecordUntilAReset) {
    testing_support::TempDir data;
    GameData record = WithFirstProperty(1, 5, 1);
    // The scene has no property with index 20. The record gives it both a level and deliveries, as
    // the two are stored apart and each could be lost without the other.
    record.propertySaveData.Set(20, 3);
    record.propertySaveData.deliveredCounts = {{20, {{game::ResourceType::Iron, 2}}}};
    Store(data.path(), record);
    eng::ScopedLogCapture log;
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    EXPECT_TRUE(log.sink.Contains("property index 20 (level 3)"));
    EXPECT_TRUE(log.sink.Contains("kept in the record"));
    EXPECT_EQ(v.property(0).Level(), 1) << "the rest loads";
    // Saving writes a new record from the village, which has no object to ask about index 20. Its
    // entry can be there afterwards only if the save carried it over from the loaded record.
    v.save().SaveFile();
    const GameData saved = Stored(data.path());
    EXPECT_EQ(*saved.propertySaveData.LevelOf(20), 3);
    ASSERT_NE(saved.propertySaveData.DeliveredTo(20), nullptr);
    EXPECT_EQ(*saved.propertySaveData.DeliveredTo(20), record.propertySaveData.deliveredCounts[0].second);
    v.save().ResetData();
    // Null, not 0: the reset removes the entry altogether, where a level of 0 would mean that the
    // record still lists the property.
    EXPECT_EQ(Stored(data.path()).propertySaveData.LevelOf(20), nullptr);
}

TEST(VillageSave, ASavedStackLevelPastTheLastOnSaleGetsTheTopLayoutAndEveryPiece) {
    testing_support::TempDir data;
    GameData record = WithFirstProperty(1, 5, 1);
    // One more than the top level on sale. The 40 wood fit in the 60 slots of the top layout, so
    // any loss would mean that the pieces were given a smaller stack.
    record.playerStatsSaveData.stackLevel = 5;
    record.inventorySaveData[game::ResourceType::Wood] = 40;
    Store(data.path(), record);
    Village v(data.path());
    ASSERT_TRUE(v.started) << v.error;
    v.Frames(120);
    EXPECT_EQ(v.stack().stackDatas.size(), 60u) << "the layout of level 4, the last on sale";
    EXPECT_EQ(v.inventory().WoodCount(), 40);
    EXPECT_EQ(v.Carried(), 40);
}

TEST(VillageSave, DeliveredPiecesAreKeptAcrossAQuitAndWipedByAReset) {
    testing_support::TempDir data;
    StartPastTheTutorial(data.path());
    {
        Village v(data.path());
        ASSERT_TRUE(v.started) << v.error;
        v.Frames(2);
        // Property 1 at level 0 needs 14 wood and 10 stone; 9 wood have arrived.
        (*v.builder(1).BuilderDatas())[0].importedCount = 9;
        // The count was written straight into the builder's data, so the quit is what has to bring
        // it into the file.
        v.app.Quit();
    }
    const GameData record = Stored(data.path());
    const auto* stored = record.propertySaveData.DeliveredTo(1);
    ASSERT_NE(stored, nullptr);
    // The stone is listed although none has arrived. The list keeps one entry per requirement,
    // which lets a later load compare it with the level one by one.
    EXPECT_EQ(*stored,
              (game::PropertySaveData::Delivered{{game::ResourceType::Wood, 9}, {game::ResourceType::Stone, 0}}));
    Village again(data.path());
    ASSERT_TRUE(again.started) << again.error;
    EXPECT_EQ(again.Delivered(1), (std::vector<int>{9, 0}));
    // 14 wood needed less the 9 restored leaves 5.
    EXPECT_EQ((*again.builder(1).BuilderDatas())[0].GetRequiredCount(), 5) << "the panel shows what is missing";
    again.Frames(2);
    again.save().ResetData();
    EXPECT_TRUE(Stored(data.path()).propertySaveData.deliveredCounts.empty());
}

TEST(VillageSave, DeliveredCountsThatNoLongerFitTheLevelAreNotRestored) {
    using game::ResourceType;
    using Delivered = game::PropertySaveData::Delivered;
    struct Case {
        const char* name;
        Delivered delivered;
        const char* warning;  // empty: restored
    };
    // Each refused case breaks one rule: the number of entries, the kind of resource, or the
    // amount. The amounts sit right at the edge: 15 wood is one too many for a need of 14. Exactly
    // 14 and 10 is refused too, since a level with everything delivered would already have been
    // finished. The warnings count requirements from 1.
    const Case cases[] = {
        {"the level's two requirements", {{ResourceType::Wood, 9}, {ResourceType::Stone, 3}}, ""},
        {"one requirement of two", {{ResourceType::Wood, 9}}, "list 1 requirements, and the level has 2"},
        {"another resource",
         {{ResourceType::Iron, 9}, {ResourceType::Stone, 3}},
         "give iron for requirement 1, which is wood"},
        {"more than is needed",
         {{ResourceType::Wood, 15}, {ResourceType::Stone, 3}},
         "give 15 wood for requirement 1, which needs 14"},
        {"every requirement met",
         {{ResourceType::Wood, 14}, {ResourceType::Stone, 10}},
         "meet every requirement of the level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir data;
        GameData record = WithFirstProperty(1, 5, 1);
        record.propertySaveData.deliveredCounts = {{1, c.delivered}};
        Store(data.path(), record);
        eng::ScopedLogCapture log;
        Village v(data.path());
        ASSERT_TRUE(v.started) << v.error;
        const bool restored = std::string(c.warning).empty();
        // It is all or nothing. Where just the wood is wrong, the 3 stone would be acceptable on
        // their own, yet they are dropped with it and both counts start at 0.
        const std::vector<int> expected = restored ? std::vector<int>{9, 3} : std::vector<int>{0, 0};
        EXPECT_EQ(v.Delivered(1), expected);
        if (!restored) {
            EXPECT_TRUE(log.sink.Contains("the delivered counts stored for Village/Property 1 at level 0 " +
                                          std::string(c.warning) + "; nothing delivered is restored"));
        }
        // Refusing the deliveries does not affect the rest of the record: the level of property 0
        // is still restored.
        EXPECT_EQ(v.property(0).Level(), 1) << "the rest loads";
    }
}

TEST(VillageSave, ThePlaytestOfAComebackFinishesThePlotWithTheKeptDeliveriesAndEveryPiece) {
    testing_support::TempDir data;
    fs::create_directories(data.path());
    // The run starts from a prepared save, copied so that the scratch folder takes all the writing
    // and the original in the assets stays as it is.
    fs::copy_file(STACKSTEAD_SOURCE_DIR "/assets/input/resume.save.json", data.path() / "save.json");
    std::vector<std::string> args = {"stackstead-headless",
                                     "--assets",
                                     STACKSTEAD_SOURCE_DIR "/assets",
                                     "--log",
                                     "error",
                                     "--data-dir",
                                     data.path().string(),
                                     "--console",
                                     STACKSTEAD_SOURCE_DIR "/assets/input/resume.console"};
    std::istringstream in;
    std::ostringstream out;
    {
        eng::ScopedLogCapture quiet;
        ASSERT_EQ(stackstead::RunHeadless(args, in, out), 0) << out.str();
    }
    std::vector<nlohmann::json> values;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const auto a = nlohmann::json::parse(line);
        ASSERT_TRUE(a.value("ok", false)) << line;
        if (a.contains("value")) values.push_back(a["value"]);
    }
    // Checked before any indexing, with the full output printed, because the positions below
    // follow the order of queries in the console script.
    ASSERT_EQ(values.size(), 5u) << out.str();
    EXPECT_EQ(values[0], 40) << "every saved piece back on the stack";
    EXPECT_EQ(values[1][0]["importedCount"], 5);
    EXPECT_EQ(values[1][1]["importedCount"], 3);
    // The kept deliveries were 5 and 3, so a single piece of each completes the requirements. Had
    // the counts been lost, two pieces could not have raised the level.
    EXPECT_EQ(values[2], 1) << "one wood and one stone finished the plot";
    EXPECT_EQ(values[3], 39);
    EXPECT_EQ(values[4], 0);
}

// The playtest of numbers at their limits: coins and gems at the top stay there,
// and a hit of an axe whose power is the largest count lands the free slots
// (it once raised an event for each of its two billion units).
TEST(VillageSave, ThePlaytestAtTheLimitsKeepsTheTopAndLandsWhatFits) {
    testing_support::TempDir data;
    fs::create_directories(data.path());
    fs::copy_file(STACKSTEAD_SOURCE_DIR "/assets/input/limits.save.json", data.path() / "save.json");
    std::vector<std::string> args = {"stackstead-headless",
                                     "--assets",
                                     STACKSTEAD_SOURCE_DIR "/assets",
                                     "--log",
                                     "error",
                                     "--data-dir",
                                     data.path().string(),
                                     "--console",
                                     STACKSTEAD_SOURCE_DIR "/assets/input/limits.console"};
    std::istringstream in;
    std::ostringstream out;
    {
        eng::ScopedLogCapture quiet;
        ASSERT_EQ(stackstead::RunHeadless(args, in, out), 0) << out.str();
    }
    std::vector<nlohmann::json> values;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const auto a = nlohmann::json::parse(line);
        ASSERT_TRUE(a.value("ok", false)) << line;
        if (a.contains("value")) values.push_back(a["value"]);
    }
    // As in the other playtests, the number of answers is asserted first, so that a changed script
    // fails here and not by reading past the end.
    ASSERT_EQ(values.size(), 4u) << out.str();
    EXPECT_EQ(values[0], 20);
    // The largest 32-bit count. One more would overflow a signed int, so finding exactly this
    // value shows that the amount stops at the top and does not wrap to a negative one.
    EXPECT_EQ(values[1], INT32_MAX);
    EXPECT_EQ(values[2], 30) << "the 30 free slots of 60";
    EXPECT_EQ(values[3], INT32_MAX);
}

}  // namespace
