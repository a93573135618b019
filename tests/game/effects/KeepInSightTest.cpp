// The character kept in sight: a camera looking down at a character, and boxes
// marked to fade standing on the line between them or beside it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelRenderer.h"
#include "game/core/CurrentWorld.h"
#include "game/effects/FadeWhenHiding.h"
#include "game/effects/KeepInSight.h"

namespace {

struct Sight {
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::GameObject* hero = nullptr;
    eng::GameObject* camera = nullptr;
    std::shared_ptr<eng::Model> crown = std::make_shared<eng::Model>();

    Sight() {
        eng::ModelPart part;
        part.shape = eng::ModelShape::Cone;
        part.size = {2, 1, 2};
        crown->parts.push_back(part);
        camera = world.CreateObject("Camera");
        camera->tag = "MainCamera";
        camera->transform.SetPosition({0, 10, -10});
        camera->AddComponent<eng::Camera>();
        hero = world.CreateObject("Hero");
        hero->AddComponent<game::KeepInSight>();
    }
    // A crown whose box (2 x 1 x 2) is centred at `at`.
    eng::ModelRenderer* Crown(eng::Vec3 at, eng::Transform* parent = nullptr) {
        eng::GameObject* go = world.CreateObject("Crown", parent);
        go->transform.SetLocalPosition(at);
        auto* r = go->AddComponent<eng::ModelRenderer>();
        r->model = crown;
        go->AddComponent<game::FadeWhenHiding>();
        return r;
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f)
            world.Step(0.02f);
    }
};

}  // namespace

TEST(KeepInSight, FadesWhatStandsBetweenTheCameraAndTheCharacterAndBringsItBack) {
    Sight s;
    eng::ModelRenderer* between = s.Crown({0, 4, -3});  // across the line to the hero's head
    eng::ModelRenderer* beside = s.Crown({5, 4, -3});
    eng::ModelRenderer* behind = s.Crown({0, 2, 4});  // past the hero, seen beyond it
    s.Run(0.1f);
    EXPECT_LT(between->fade, 1);
    EXPECT_GT(between->fade, 0.3f);  // on its way, not a jump
    s.Run(0.5f);
    EXPECT_FLOAT_EQ(between->fade, 0.3f);
    EXPECT_EQ(beside->fade, 1);
    EXPECT_EQ(behind->fade, 1);

    s.hero->transform.SetPosition({-6, 0, 0});  // walked out from behind it
    s.Run(0.5f);
    EXPECT_EQ(between->fade, 1);
}

TEST(KeepInSight, AModelScaledToNothingOrHiddenHidesNothing) {
    Sight s;
    eng::ModelRenderer* vanished = s.Crown({0, 4, -3});
    vanished->transform().SetLocalScale({0, 0, 0});  // a felled tree's part
    eng::ModelRenderer* hidden = s.Crown({0, 5, -4});
    hidden->gameObject().SetActive(false);
    s.Run(0.5f);
    EXPECT_EQ(vanished->fade, 1);
    EXPECT_EQ(hidden->fade, 1);
}

// What reaches the sight line only by its scale, turn or a move: the quick test
// that turns the far ones away must still let these through to the exact one.
TEST(KeepInSight, ALongOrTurnedModelReachingTheLineFades) {
    struct Case {
        const char* what;
        eng::Vec3 at, scale, euler;
        bool fades;
        std::optional<eng::Vec3> movedTo = {};  // after a first look from where it stood
    } cases[] = {
        {"stretched along x from beside the line across it", {5, 4, -3}, {6, 1, 1}, {}, true},
        {"the same turned to run along the line's side", {5, 4, -3}, {6, 1, 1}, {0, 90, 0}, false},
        {"flat and wide, its corner over the line", {4, 4, -3}, {5, 0.1f, 5}, {0, 45, 0}, true},
        {"small and beside the line", {3, 4, -3}, {0.5f, 0.5f, 0.5f}, {}, false},
        {"beside the line, then moved across it", {5, 4, -3}, {1, 1, 1}, {}, true, eng::Vec3{0, 4, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sight s;
        eng::ModelRenderer* r = s.Crown(c.at);
        r->transform().SetLocalScale(c.scale);
        r->transform().SetEulerAngles(c.euler);
        s.Run(0.5f);
        if (c.movedTo) {
            r->transform().SetPosition(*c.movedTo);
            s.Run(0.5f);
        }
        if (c.fades)
            EXPECT_FLOAT_EQ(r->fade, 0.3f);
        else
            EXPECT_EQ(r->fade, 1);
    }
}

// A look visits only the models near the sight lines and those still coming back:
// a model that reaches the line while nobody looks at it, or is left behind while
// faded, must still be found.
TEST(KeepInSight, AModelReachingTheLineUnseenFadesAndOneLeftBehindComesBack) {
    enum class Under { Nothing, Parent, HiddenParent };  // `Parent` stands at (40, 0, 0)
    struct Case {
        const char* what;
        eng::Vec3 at;  // where the crown first stands, under what
        Under under;
        std::function<void(Sight&, eng::Transform& crown, eng::GameObject& parent)> then;
        bool fades;
    } cases[] = {
        {"moved onto the line from across the village",
         {40, 4, -3},
         Under::Nothing,
         [](Sight&, eng::Transform& crown, eng::GameObject&) {
             crown.SetPosition({0, 4, -3});
         },
         true},
        {"carried onto the line by its parent",
         {0, 4, -3},
         Under::Parent,
         [](Sight&, eng::Transform&, eng::GameObject& parent) {
             parent.transform.SetPosition({0, 0, 0});
         },
         true},
        {"put under a parent that stands where the line is",
         {-40, 4, -3},
         Under::Nothing,
         [](Sight&, eng::Transform& crown, eng::GameObject& parent) { crown.SetParent(&parent.transform, false); },
         true},
        {"on the line, waking when its parent shows",
         {-40, 4, -3},
         Under::HiddenParent,
         [](Sight&, eng::Transform&, eng::GameObject& parent) { parent.SetActive(true); },
         true},
        {"faded, then left behind by the character and the camera",
         {0, 4, -3},
         Under::Nothing,
         [](Sight& s, eng::Transform&, eng::GameObject&) {
             s.hero->transform.SetPosition({60, 0, 60});
             s.camera->transform.SetPosition({60, 10, 50});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sight s;
        eng::GameObject* parent = s.world.CreateObject("Parent");
        parent->transform.SetPosition({40, 0, 0});
        parent->SetActive(c.under != Under::HiddenParent);  // a hidden one's crown is made asleep
        eng::ModelRenderer* r = s.Crown(c.at, c.under == Under::Nothing ? nullptr : &parent->transform);
        s.Run(0.5f);
        c.then(s, r->transform(), *parent);
        s.Run(0.5f);
        if (c.fades)
            EXPECT_FLOAT_EQ(r->fade, 0.3f);
        else
            EXPECT_EQ(r->fade, 1);
    }
}

// The models tell the character when they move: whichever of them goes first, the
// other must not be told afterwards (the address sanitizer's build sees it).
TEST(KeepInSight, TheCharacterOrAModelMayGoFirst) {
    for (const bool characterFirst : {true, false}) {
        SCOPED_TRACE(characterFirst ? "the character first" : "the mark first");
        Sight s;
        eng::ModelRenderer* r = s.Crown({0, 4, -3});
        s.Run(0.1f);
        if (characterFirst)
            s.world.Destroy(s.hero);
        else
            s.world.Destroy(r->gameObject().GetComponent<game::FadeWhenHiding>());
        s.Run(0.1f);
        const float fade = r->fade;
        r->transform().SetPosition({5, 4, -3});
        s.Run(0.1f);
        EXPECT_EQ(r->fade, fade) << "nothing fades or comes back with the character or the mark gone";
    }
}
