/*
 * Checks the records, panels and trigger zones that game scenes share, starting with single
 * objects and ending with whole worlds. The first tests drive individual records by hand.
 * SceneFixture then registers the shared types plus three test components and loads JSON text
 * through World::LoadScene, so field binding and its error messages are tested along the same
 * path. The remaining tests build a camera, a panel and a zone in code and advance them with
 * World::Step, which lets tweens and per-frame placement be checked at known times.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BuilderData.h"
#include "game/core/InventoryData.h"
#include "game/core/RegisterSharedTypes.h"
#include "game/core/SceneNames.h"
#include "game/core/StackData.h"
#include "game/core/Tool.h"
#include "game/core/ToolData.h"
#include "game/core/UIGrid.h"
#include "game/core/UIZone.h"
#include "game/core/WaveData.h"

using eng::Vec3;
using game::BuilderData;
using game::ResourceType;

namespace {

// Each row starts a record at a given count, offers one unit, and checks both the answer and the
// count left behind. Stone offered at 2 of 3 is counted and leaves 3, so nothing is missing and
// CanImport turns false. The same offer at 3 of 3 is refused and the count stays at 3.
TEST(BuilderData, CountsOnlyItsOwnTypeUpToTheRequirement) {
    struct Case {
        const char* what;
        int32_t required, imported;
        ResourceType offered;
        bool counted;
        int32_t importedAfter;
    };
    const Case cases[] = {
        {"its type with room", 3, 1, ResourceType::Stone, true, 2},
        {"its type, last missing unit", 3, 2, ResourceType::Stone, true, 3},
        {"its type, already full", 3, 3, ResourceType::Stone, false, 3},
        {"another type", 3, 0, ResourceType::Wood, false, 0},
        {"an empty requirement", 0, 0, ResourceType::Stone, false, 0},
    };
    for (const Case& c : cases) {
        BuilderData d(ResourceType::Stone, c.required);
        // The constructor takes only a type and a requirement, so progress is written straight to
        // the field to start a row midway.
        d.importedCount = c.imported;
        EXPECT_EQ(d.Add(c.offered), c.counted) << c.what;
        EXPECT_EQ(d.importedCount, c.importedAfter) << c.what;
        EXPECT_EQ(d.GetRequiredCount(), c.required - c.importedAfter) << c.what << ": the missing count";
        EXPECT_EQ(d.CanImport(), c.importedAfter < c.required) << c.what;
    }
}

// Each record is asked for all three kinds, nine calls in total, and only the matching kind may
// return a pointer. The expected answer comes from comparing addresses, so the first check wants a
// result for the builder and null for the other two.
TEST(CustomData, APanelTakesOnlyItsOwnKind) {
    BuilderData builder;
    game::ToolData tool;
    game::InventoryData inventory;
    const game::CustomData* records[] = {&builder, &tool, &inventory};
    for (const game::CustomData* r : records) {
        EXPECT_EQ(r->As<BuilderData>() != nullptr, r == &builder);
        EXPECT_EQ(r->As<game::ToolData>() != nullptr, r == &tool);
        EXPECT_EQ(r->As<game::InventoryData>() != nullptr, r == &inventory);
    }
    // A copy keeps its kind.
    BuilderData copy = builder;
    // The cast hides the static type, so As has to go by what the object is at run time. The
    // result must be the address of the copy, not of the record it was copied from.
    EXPECT_EQ(static_cast<game::CustomData&>(copy).As<BuilderData>(), &copy);
}

// A slot passes through three states here: occupied, marked empty with a piece still attached, and
// cleared. The middle one must not count as free, or a second piece could be given a slot whose
// first piece is still referenced.
TEST(StackData, ASlotIsFreeOnlyWhenEmptyAndWithoutAPiece) {
    eng::World world;
    eng::GameObject* piece = world.CreateObject("Wood");
    game::StackData slot(4, piece, ResourceType::Iron, false);
    EXPECT_FALSE(slot.IsFree());
    slot.IsEmpty = true;  // handed over, its piece still in the air
    EXPECT_FALSE(slot.IsFree());
    // SetEmpty does more than raise the flag: index goes from 4 to 0, Type from Iron to Wood, and
    // the piece reference is dropped, so a reused slot carries nothing over.
    slot.SetEmpty();
    EXPECT_TRUE(slot.IsFree());
    EXPECT_EQ(slot.index, 0);
    EXPECT_EQ(slot.Type, ResourceType::Wood);
    EXPECT_FALSE(slot.Obj);
}

TEST(SceneNames, TheGameLayersAreInEveryNewLayerTable) {
    eng::LayerTable table;
    for (const std::string& name : {game::layers::kCollectable, game::layers::kEnemy, game::layers::kArrowPhysics})
        EXPECT_GE(table.NameToLayer(name), 0) << name;
}

// ---------------------------------------------------------------- scene files

class TestGrid : public game::UIGrid {
public:
    using UIGrid::Set;
    // Address of the last record passed to Set. It is not owned, and tests only compare it, so the
    // record's lifetime does not matter here.
    const game::CustomData* lastData = nullptr;
    // Declaring this overload would hide the base's one-argument Set, so the using-declaration
    // brings it back, both for the call below and for tests that pass just an anchor.
    void Set(Vec3 p, const game::CustomData& data) override {
        Set(p);
        lastData = &data;
    }
};

// Tool is abstract and cannot be placed in a scene, so this empty subclass takes its place and
// shows that inherited fields such as level and prices are bound.
class TestTool : public game::Tool {};

// Lists of the shared records as a component would hold them.
class Holder : public eng::Component {
public:
    std::vector<game::WaveData> waves;
    std::vector<BuilderData> needs;
    std::vector<game::StackData> slots;
};

// Member order matters. The registry must exist before the loader is constructed from it, and the
// world comes last so that it is destroyed first, while the loader captured by its scene builder
// is still alive.
struct SceneFixture {
    eng::ComponentRegistry registry;
    eng::SceneLoader loader;
    eng::World world;

    // Fills the registry and returns the same object, so registration can happen inside the
    // initializer of loader, before the loader receives it. The shared types go first, and the
    // test classes then name UIGrid and Tool as their bases.
    static eng::ComponentRegistry& Registered(eng::ComponentRegistry& reg) {
        game::RegisterSharedTypes(reg);
        reg.Class<TestGrid>("TestGrid").Inherits<game::UIGrid>();
        reg.Class<TestTool>("TestTool").Inherits<game::Tool>();
        // These strings are the JSON keys of a Holder, and errors use them to locate a bad value,
        // as in "waves"[0].
        reg.Class<Holder>("Holder")
            .Field("waves", &Holder::waves)
            .Field("needs", &Holder::needs)
            .Field("slots", &Holder::slots);
        return reg;
    }
    SceneFixture() : loader(STACKSTEAD_SOURCE_DIR "/assets", Registered(registry)) {}
    // The invoker is set through a free function and not on this fixture's objects, so it is reset
    // here to keep one from outliving the registry.
    ~SceneFixture() { eng::SetBindingInvoker(nullptr); }

    // Returns false with the reason in error, whether the text fails to parse or a component fails
    // to bind, because LoadScene passes on what the builder wrote.
    bool Load(const std::string& text, std::string& error) {
        // The text is captured by value because the world keeps the builder after Load returns.
        // The captured this stays valid since the world is a member of the same fixture.
        world.RegisterScene("Test", [this, text](eng::World& w, std::string& err) {
            eng::Json doc;
            // The name test.json is only a label for messages; the content comes from the text
            // argument.
            if (!eng::SceneLoader::ParseJson(text, "test.json", doc, err)) return false;
            return loader.BuildScene(w, doc, "test.json", err, &text);
        });
        return world.LoadScene("Test", &error);
    }
    eng::GameObject* At(const std::string& path) const { return eng::ComponentRegistry::ResolvePath(world, path); }
};

// References are written in three ways: uiGrid by path and component, Obj by object path alone,
// and enemy by template name. Several fields are left out on purpose to show that they keep their
// defaults.
TEST(RegisterSharedTypes, SceneFilesNameEveryField) {
    SceneFixture f;
    std::string error;
    ASSERT_TRUE(f.Load(R"({
      "templates": {"Goblin": {"name": "Goblin"}},
      "objects": [
        {"name": "Panel", "components": [{"class": "TestGrid", "offset": [0, 40, 0], "defaultScale": [2, 2, 2]}]},
        {"name": "Zone", "layer": "Collectable", "components": [{"class": "UIZone", "uiGrid": {"path": "Panel", "component": "UIGrid"}}]},
        {"name": "Axe", "layer": "Enemy", "components": [{"class": "TestTool", "level": 2, "prices": [10, 30]}]},
        {"name": "Piece", "layer": "ArrowPhysics"},
        {"name": "Data", "components": [{"class": "Holder",
          "waves": [{"enemies": [{"enemy": "Goblin", "count": 3, "waitBefore": 2, "spawnRate": 0.5}], "gemReward": 9,
                     "timeScale": 0.5, "waitAfter": 30}, {}],
          "needs": [{"requiredCount": 12, "Type": "Stone"}, {"importedCount": 4}],
          "slots": [{"index": 3, "Obj": "Piece", "Type": "Iron", "IsEmpty": false}]}]}
      ]})",
                       error))
        << error;

    auto* zone = f.At("Zone")->GetComponent<game::UIZone>();
    // The scene asks for a UIGrid on Panel, but the object holds a TestGrid, so this resolves only
    // if the registered base class counts as a match.
    EXPECT_EQ(zone->uiGrid.get(), f.At("Panel")->GetComponent<TestGrid>());
    auto* tool = f.At("Axe")->GetComponent<TestTool>();
    EXPECT_EQ(tool->level, 2);
    EXPECT_EQ(tool->prices, (std::vector<int32_t>{10, 30}));

    const Holder& h = *f.At("Data")->GetComponent<Holder>();
    ASSERT_EQ(h.waves.size(), 2u);
    ASSERT_EQ(h.waves[0].enemies.size(), 1u);
    const game::EnemyData& group = h.waves[0].enemies[0];
    // Goblin is declared under templates and is not among the placed objects, so the name must be
    // resolved there.
    EXPECT_EQ(group.enemy.name(), "Goblin");
    EXPECT_EQ(group.count, 3);
    EXPECT_EQ(group.waitBefore, 2);
    // 0.5 has an exact binary form, so comparing floats for equality is sound here and for
    // timeScale.
    EXPECT_EQ(group.spawnRate, 0.5f);
    EXPECT_EQ(h.waves[0].coinReward, 5) << "left out: the default";
    EXPECT_EQ(h.waves[0].gemReward, 9);
    EXPECT_EQ(h.waves[0].timeScale, 0.5f);
    EXPECT_EQ(h.waves[0].waitAfter, 30);
    // The second wave is an empty JSON object, so everything read from it is a default.
    EXPECT_TRUE(h.waves[1].enemies.empty());
    EXPECT_EQ(h.waves[1].timeScale, 1.0f);
    EXPECT_EQ(h.waves[1].waitAfter, 0);

    ASSERT_EQ(h.needs.size(), 2u);
    EXPECT_EQ(h.needs[0].requiredCount, 12);
    EXPECT_EQ(h.needs[0].Type, ResourceType::Stone);
    // Each element starts from a fresh record: the second keeps 20 and Wood and does not inherit
    // 12 and Stone from the first.
    EXPECT_EQ(h.needs[1].requiredCount, 20) << "left out: the default";
    EXPECT_EQ(h.needs[1].importedCount, 4);
    EXPECT_EQ(h.needs[1].Type, ResourceType::Wood);

    ASSERT_EQ(h.slots.size(), 1u);
    EXPECT_EQ(h.slots[0].index, 3);
    EXPECT_EQ(h.slots[0].Obj.get(), f.At("Piece"));
    EXPECT_EQ(h.slots[0].Type, ResourceType::Iron);
    EXPECT_FALSE(h.slots[0].IsEmpty);
}

// Each row holds a components array with one mistake and the fragments its error must contain. The
// place is spelled as a quoted field followed by indexes and sub-fields, so a bad count in the
// first group of the first wave reads "waves"[0].enemies[0].count.
TEST(RegisterSharedTypes, BadFieldsAreNamed) {
    struct Case {
        const char* components;
        std::vector<std::string> mentions;
    };
    // An unknown enum name must be answered with the allowed ones, and an unknown key with the
    // record type it was found in. 3000000000 is above 2147483647, so it must be rejected and not
    // wrapped into a negative price.
    const Case cases[] = {
        {R"([{"class": "Holder", "needs": [{"Type": "Gold"}]}])", {"\"needs\"[0].Type", "Gold", "Wood, Stone"}},
        {R"([{"class": "Holder", "waves": [{"reward": 3}]}])", {"\"waves\"[0]", "reward", "WaveData"}},
        {R"([{"class": "Holder", "waves": [{"enemies": [{"count": "many"}]}]}])", {"\"waves\"[0].enemies[0].count"}},
        {R"([{"class": "TestTool", "prices": [10, 3000000000]}])", {"\"prices\"[1]", "32-bit"}},
        {R"([{"class": "Tool"}])", {"Tool", "abstract"}},  // abstract: scenes hold only its subclasses
    };
    for (const Case& c : cases) {
        // A new fixture for each row keeps a failed load from affecting the next one.
        SceneFixture f;
        std::string error;
        EXPECT_FALSE(
            f.Load(std::string(R"({"objects": [{"name": "Thing", "components": )") + c.components + "}]}", error))
            << c.components;
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << c.components << "\n  error: " << error << "\n  lacks: " << m;
        // Whatever the mistake, the message must also name the file and the object, so these two
        // checks apply to every row.
        EXPECT_NE(error.find("test.json"), std::string::npos) << error;
        EXPECT_NE(error.find("\"Thing\""), std::string::npos) << error;
    }
}

// ---------------------------------------------------------------- zones and panels

// A camera looking down +z from the origin, a panel under a canvas-less root, a
// zone, the player and another collider.
struct ZoneFixture : ::testing::Test {
    eng::World world;
    // This and the pointers below refer to components owned by the world's objects; the fixture
    // never deletes them.
    eng::Camera* camera = nullptr;
    TestGrid* grid = nullptr;
    game::UIZone* zone = nullptr;
    eng::BoxCollider* player = nullptr;
    eng::BoxCollider* stranger = nullptr;

    void SetUp() override {
        // Everything is built inside one batch so that the objects start together, with tags,
        // scale, offset and the zone's panel already set.
        world.BeginBatch();
        eng::GameObject* cam = world.CreateObject("Camera");
        cam->tag = game::tags::kMainCamera;
        camera = cam->AddComponent<eng::Camera>();
        eng::GameObject* panel = world.CreateObject("Panel");
        // This is the resting scale that the grid has to remember before it hides the panel at
        // zero.
        panel->transform.SetLocalScale({2, 2, 2});
        grid = panel->AddComponent<TestGrid>();
        grid->offset = {0, 40, 0};
        zone = world.CreateObject("Zone")->AddComponent<game::UIZone>();
        zone->uiGrid = grid;
        eng::GameObject* p = world.CreateObject("Player");
        p->tag = game::tags::kPlayer;
        player = p->AddComponent<eng::BoxCollider>();
        stranger = world.CreateObject("Goblin")->AddComponent<eng::BoxCollider>();
        // A different tag gives the trigger tests a real collider that is not the player.
        stranger->gameObject().tag = game::tags::kEnemy;
        world.EndBatch();
    }
    eng::GameObject& panel() const { return grid->gameObject(); }
    // Expected positions go through the same camera as the panel's, so the tests do not depend on
    // a particular screen size.
    Vec3 screenOf(Vec3 p) const { return camera->WorldToScreenPoint(p); }
};

// Nothing runs here after SetUp, so hiding the panel, saving its scale and finding the camera must
// all be done without a step. No test code assigns cam; the grid has to find the camera itself.
TEST_F(ZoneFixture, APanelStartsHiddenAtScaleZeroWithItsRestingScaleKept) {
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_FALSE(grid->showUI);
    EXPECT_EQ(grid->defaultScale, Vec3(2, 2, 2));
    EXPECT_EQ(panel().transform.localScale(), Vec3(0, 0, 0));
    EXPECT_EQ(grid->cam.get(), camera);
}

TEST_F(ZoneFixture, ShownPanelFollowsItsAnchorPlusOffset) {
    const Vec3 anchor{1, 2, 10};
    grid->Set(anchor);
    EXPECT_TRUE(panel().activeSelf());
    EXPECT_TRUE(grid->showUI);
    EXPECT_EQ(panel().transform.localScale(), Vec3(0, 0, 0)) << "it pops in from nothing";
    Vec3 s = screenOf(anchor);
    EXPECT_NEAR(panel().transform.position().x, s.x, 1e-3f);
    EXPECT_NEAR(panel().transform.position().y, s.y, 1e-3f) << "Set places it without the offset";
    world.Step(0.02f);
    EXPECT_NEAR(panel().transform.position().y, s.y + 40, 1e-3f) << "each frame adds the offset";
    // The camera moves down by 1 while the anchor stays put, so the panel must project the anchor
    // again and not reuse the screen point from Set.
    camera->transform().SetPosition({0, -1, 0});
    world.Step(0.02f);
    EXPECT_NEAR(panel().transform.position().y, screenOf(anchor).y + 40, 1e-3f);
    // Guards the check above: had the projection not changed, a panel that never moved would pass
    // too.
    EXPECT_NE(screenOf(anchor).y, s.y) << "the camera move changes the anchor's screen point";
}

// Real panels are interface elements on a scaled canvas: they are placed by their
// rectangle, in screen pixels.
TEST(UIGrid, APanelOnACanvasStandsAtTheAnchorsScreenPoint) {
    eng::World world;
    // The screen is half the reference resolution on both axes. The offset must still move the
    // panel by 10 and 20 screen pixels, not by 5 and 10.
    eng::InputSystem::Of(world).SetScreenSize(540, 960);
    world.BeginBatch();
    eng::GameObject* cam = world.CreateObject("Camera");
    cam->tag = game::tags::kMainCamera;
    auto* camera = cam->AddComponent<eng::Camera>();
    eng::GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>()->referenceResolution = {1080, 1920};
    canvas->AddComponent<eng::RectTransform>();
    eng::GameObject* panel = world.CreateObject("Panel", &canvas->transform);
    auto* rect = panel->AddComponent<eng::RectTransform>();
    auto* grid = panel->AddComponent<TestGrid>();
    grid->offset = {10, 20, 0};
    world.EndBatch();

    const Vec3 anchor{-1, 1, 8};
    grid->Set(anchor);
    world.Step(0.02f);
    Vec3 s = camera->WorldToScreenPoint(anchor);
    eng::Vec2 at = rect->screenPosition();
    EXPECT_NEAR(at.x, s.x + 10, 1e-2f);
    EXPECT_NEAR(at.y, s.y + 20, 1e-2f);
}

TEST_F(ZoneFixture, OnlyThePlayerLeavingRemovesThePanel) {
    grid->Set({0, 0, 10});
    zone->OnTriggerExit(*stranger);
    EXPECT_TRUE(panel().activeSelf());
    zone->OnTriggerExit(*player);
    // 21 steps of 0.02 s make 0.42 s, one step more than the tween needs, so rounding in the
    // summed time cannot leave it unfinished.
    for (int i = 0; i < 21; ++i)  // the 0.4 s pop-out
        world.Step(0.02f);
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_FALSE(grid->showUI);
    world.Step(0.02f);
    EXPECT_FALSE(panel().activeSelf()) << "a hidden panel stays hidden";
}

TEST_F(ZoneFixture, ThePlayerReenteringStopsAPopOutWhereItStands) {
    grid->Set({0, 0, 10});
    for (int i = 0; i < 26; ++i)  // past the pop-in
        world.Step(0.02f);
    int completions = 0;
    // The pop-out is started by hand and stored in the field the zone acts on, so the test can
    // count completions.
    grid->uiDisableTween = eng::Tween::Scale(panel().transform, Vec3{0, 0, 0}, 0.4f).OnComplete([&] {
        ++completions;
        grid->Disable();
    });
    // Ten steps are 0.2 s, half of the pop-out, so the panel is partly shrunk when the player
    // returns.
    for (int i = 0; i < 10; ++i)
        world.Step(0.02f);
    zone->OnTriggerEnter(*stranger);
    EXPECT_TRUE(grid->uiDisableTween.IsPlaying()) << "only the player counts";

    zone->OnTriggerEnter(*player);
    EXPECT_FALSE(grid->uiDisableTween.IsPlaying());
    // The completion callback never ran, so its Disable cannot have hidden the panel; entering the
    // zone has to do that itself.
    EXPECT_FALSE(panel().activeSelf());
    EXPECT_EQ(completions, 0) << "killed, not completed";
    float x = panel().transform.localScale().x;
    // The bounds leave the easing curve open: any scale clearly between 0 and 2 shows that the
    // tween stopped partway.
    EXPECT_GT(x, 0.1f);
    EXPECT_LT(x, 1.9f);
}

// Unlike the zone's enter handler, Set completes a running pop-out instead of killing it. The
// order matters because the completion calls Disable: run after the panel was shown, it would hide
// it again.
TEST_F(ZoneFixture, SetDuringAPopOutCompletesItFirst) {
    grid->Set({0, 0, 10});
    int completions = 0;
    grid->uiDisableTween = eng::Tween::Scale(panel().transform, Vec3{0, 0, 0}, 0.4f).OnComplete([&] {
        ++completions;
        grid->Disable();
    });
    world.Step(0.1f);
    BuilderData data;
    grid->Set({0, 0, 20}, data);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(grid->uiDisableTween.IsPlaying());
    EXPECT_TRUE(panel().activeSelf());
    // position holds the world anchor given to Set, not the projected screen point.
    EXPECT_EQ(grid->position, Vec3(0, 0, 20));
    EXPECT_EQ(grid->lastData, &data);
}

// Both handlers must return without touching the null reference. The panel still exists in the
// world, so its staying hidden can be checked.
TEST_F(ZoneFixture, AZoneWithoutAPanelIgnoresThePlayer) {
    zone->uiGrid = nullptr;
    zone->OnTriggerEnter(*player);
    zone->OnTriggerExit(*player);
    EXPECT_FALSE(panel().activeSelf());
}

}  // namespace
