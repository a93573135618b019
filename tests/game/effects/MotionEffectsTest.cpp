// The village's bouncy motion: buildings that pop in with a squash and stretch,
// carried pieces whose looks bob on the stack, coin icons that flip as they fly.
// None of it may leave a gameplay transform off its place.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tween.h"
#include "game/core/SceneFixture.h"
#include "game/economy/Property.h"
#include "game/effects/CoinSpin.h"
#include "game/effects/SquashPop.h"
#include "game/effects/StackBob.h"

namespace {

void Play(eng::World& world, float seconds, float dt = 0.02f) {
    for (float t = 0; t < seconds - 1e-4f; t += dt)
        world.Step(dt);
}

std::vector<game::ScaleKey> Keys() {
    return {{0, {0, 0, 0}}, {0.1f, {0.8f, 1.3f, 0.8f}}, {0.2f, {1.2f, 0.8f, 1.2f}}, {0.3f, {1, 1, 1}}};
}

}  // namespace

// The pop wins over a plain scale tween started with it (as the property starts
// one), squashes and stretches on the way, and ends exactly at the rest scale:
// played out, cut short by a disable, or played again.
TEST(SquashPop, StretchesSquashesAndEndsExactlyAtRest) {
    struct Case {
        const char* what;
        eng::Vec3 rest;
        float disableAfter;  // 0: never
    } cases[] = {
        {"played out", {1, 1, 1}, 0}, {"odd rest scale", {2, 0.5f, 3}, 0}, {"cut short", {1.5f, 1.5f, 1.5f}, 0.12f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World world;
        game::ScopedCurrentWorld current{world};
        eng::GameObject* building = world.CreateObject("Building");
        building->SetActive(false);
        building->transform.SetLocalScale(c.rest);
        auto* pop = building->AddComponent<game::SquashPop>();
        pop->keys = Keys();
        for (int round = 0; round < 2; ++round) {
            building->SetActive(true);
            building->transform.SetLocalScale({0, 0, 0});
            eng::Tween::Scale(building->transform, 1.15f, 0.1f);
            Play(world, 0.1f);
            const eng::Vec3 stretched = building->transform.localScale();
            EXPECT_NEAR(stretched.y / c.rest.y, 1.3f, 0.05f);
            EXPECT_NEAR(stretched.x / c.rest.x, 0.8f, 0.05f);
            if (c.disableAfter > 0) {
                Play(world, c.disableAfter - 0.1f);
                building->SetActive(false);
            } else {
                Play(world, 0.1f);
                EXPECT_LT(building->transform.localScale().y, c.rest.y);
                Play(world, 0.12f);
            }
            EXPECT_EQ(building->transform.localScale(), c.rest);
            EXPECT_FALSE(pop->playing());
            building->transform.SetLocalScale(c.rest * 0.5f);  // nothing more is written once settled
            Play(world, 0.04f);
            EXPECT_EQ(building->transform.localScale(), c.rest * 0.5f);
            building->transform.SetLocalScale(c.rest);
            building->SetActive(false);
        }
    }
}

namespace {

// What one appearance of a shipped structure did to its look and its footprint.
struct PopRecord {
    float widest = 0;   // the look's largest width over height ratio
    float tallest = 0;  // its largest height over width
    bool footprintMoved = false;
    bool rootSquashed = false;  // the object itself scaled unevenly
    eng::Vec3 lookAtEnd, rootAtEnd;
};

template <typename Show>
// `rootPops`: the property's own uniform pop scales the whole level, collider too,
// so only the settled footprint can be compared.
PopRecord Watch(eng::World& world, eng::GameObject& level, eng::Transform& look, Show show, bool rootPops,
                float seconds) {
    PopRecord r;
    const eng::Collider* solid = nullptr;
    for (eng::Collider* c : level.GetComponents<eng::Collider>())
        if (!c->isTrigger) solid = c;
    const auto footprint = [&] { return solid ? solid->bounds() : eng::Aabb{}; };
    const eng::Aabb atRest = footprint();
    show();
    for (float t = 0; t < seconds; t += 1.0f / 60) {
        world.Step(1.0f / 60);
        const eng::Vec3 s = look.localScale();
        if (s.x > 1e-3f && s.y > 1e-3f) {
            r.widest = std::max(r.widest, s.x / s.y);
            r.tallest = std::max(r.tallest, s.y / s.x);
        }
        const eng::Vec3 root = level.transform.localScale();
        r.rootSquashed |= root.x != root.y || root.y != root.z;
        const eng::Aabb now = footprint();
        if (!rootPops || t + 1.0f / 60 >= seconds) r.footprintMoved |= now.min != atRest.min || now.max != atRest.max;
    }
    r.lookAtEnd = look.localScale();
    r.rootAtEnd = level.transform.localScale();
    return r;
}

}  // namespace

// Each shipped structure squashes and stretches its look when it appears, shown
// directly or raised by its property, and never its own object: the collider the
// character walks against keeps its footprint through the pop, and everything
// ends exactly at its rest scale.
TEST(SquashPop, ShippedStructuresPopTheirLooksAndKeepTheirFootprints) {
    const struct {
        const char* templateName;
        const char* look;
        bool aLevel;  // a property's building, not the scaffold its builder shows
    } cases[] = {{"BuildingSmall", "Look", true},
                 {"BuildingLarge", "Look", true},
                 {"TowerSmall", "Look", true},
                 {"TowerLarge", "Look", true},
                 {"Scaffold", "Frame", false}};
    for (const auto& c : cases) {
        for (const bool raised : {false, true}) {
            if (raised && !c.aLevel) continue;
            SCOPED_TRACE(std::string(c.templateName) + (raised ? ", raised by its property" : ", shown"));
            testing_support::SceneFixture f;
            ASSERT_TRUE(f.LoadText(std::string(R"({"objects": [{"name": "Property", "components": [{"class": "Property",
              "index": 0, "buildings": ["Property/Level 0", "Property/Level 1"]}], "children": [
              {"name": "Level 0"}, {"name": "Level 1", "active": false, "template": ")") +
                                   c.templateName + R"("}]}]})"))
                << f.error;
            eng::GameObject* property = f.world.Find("Property");
            ASSERT_NE(property, nullptr);
            eng::Transform* levelTransform = property->transform.Find("Level 1");
            ASSERT_NE(levelTransform, nullptr);
            eng::GameObject* level = &levelTransform->gameObject();
            eng::Transform* look = level->transform.Find(c.look);
            ASSERT_NE(look, nullptr);
            ASSERT_NE(look->gameObject().GetComponent<game::SquashPop>(), nullptr);
            EXPECT_EQ(level->GetComponent<game::SquashPop>(), nullptr);
            game::Property* owner = property->GetComponent<game::Property>();
            const PopRecord r = Watch(
                f.world, *level, *look,
                [&] {
                    if (raised)
                        owner->SetLevel(1);
                    else
                        level->SetActive(true);
                },
                raised, 1.0f);
            EXPECT_GT(r.tallest, 1.2f) << "no stretch";
            EXPECT_GT(r.widest, 1.2f) << "no squash";
            EXPECT_FALSE(r.footprintMoved);
            EXPECT_FALSE(r.rootSquashed);
            EXPECT_EQ(r.lookAtEnd, (eng::Vec3{1, 1, 1}));
            EXPECT_EQ(r.rootAtEnd, (eng::Vec3{1, 1, 1}));
        }
    }
}

namespace {

struct Pile : testing_support::SceneFixture {
    eng::GameObject* back = nullptr;
    std::vector<eng::GameObject*> pieces;  // three on the back, one in flight
    std::vector<eng::Vec3> slots{{-0.5f, -0.5f, -1.35f}, {0.5f, -0.5f, -1.35f}, {-0.5f, 0, -1.35f}, {3, 4, 5}};

    Pile() {
        EXPECT_TRUE(
            LoadText(R"({"objects": [{"name": "Player", "children": [{"name": "Back", "position": [0, 1, 0]}]}]})"))
            << error;
        back = world.Find("Player/Back");
        eng::TemplateRef wood = loader.GetTemplate("WoodPiece", error);
        EXPECT_TRUE(wood) << error;
        for (size_t i = 0; i < slots.size(); ++i) {
            eng::GameObject* piece = eng::Instantiate(world, wood, i < 3 ? &back->transform : nullptr);
            piece->transform.SetLocalPosition(slots[i]);
            pieces.push_back(piece);
        }
    }
    eng::Transform& Look(size_t i) { return *pieces[i]->transform.GetChild(0); }
};

}  // namespace

// The looks rise and fall, each piece in its own phase, while the pieces stay in
// their slots; a piece in flight keeps its look at rest. The first two share a
// height, one of them bobbing twice as high: each rises by its own bob.
TEST(StackBob, BobsTheLooksAndNeverThePieces) {
    Pile pile;
    const auto* bob = pile.Look(0).gameObject().GetComponent<game::StackBob>();
    ASSERT_NE(bob, nullptr);
    ASSERT_GT(bob->height, 0);
    std::vector<game::StackBob*> bobs;
    for (size_t i = 0; i < 3; ++i)
        bobs.push_back(pile.Look(i).gameObject().GetComponent<game::StackBob>());
    bobs[1]->height *= 2;
    const eng::Vec3 rest = pile.Look(0).localPosition();
    std::vector<float> lowest(3, 1e9f), highest(3, -1e9f);
    bool phasesDiffer = false;
    for (int frame = 0; frame < 120; ++frame) {
        pile.world.Step(1.0f / 60);
        for (size_t i = 0; i < pile.pieces.size(); ++i)
            ASSERT_EQ(pile.pieces[i]->transform.localPosition(), pile.slots[i]) << "piece " << i << " frame " << frame;
        EXPECT_EQ(pile.Look(3).localPosition(), rest);
        for (size_t i = 0; i < 3; ++i) {
            const float rise = pile.Look(i).localPosition().y - rest.y;
            lowest[i] = std::min(lowest[i], rise);
            highest[i] = std::max(highest[i], rise);
            EXPECT_NEAR(rise, bobs[i]->Rise(pile.world.time.time, pile.slots[i].y), 1e-5f) << "piece " << i;
        }
        phasesDiffer |= std::fabs(pile.Look(0).localPosition().y - pile.Look(2).localPosition().y) > bob->height * 0.1f;
    }
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(lowest[i], -1e-6f);
        EXPECT_LE(highest[i], bobs[i]->height + 1e-6f);
        EXPECT_GT(highest[i] - lowest[i], bobs[i]->height * 0.9f) << "piece " << i << " barely moved";
    }
    EXPECT_TRUE(phasesDiffer);
    // Taken off the stack (a delivery sets it free at the top): the look is at rest.
    pile.pieces[0]->transform.SetParent(nullptr, true);
    pile.world.Step(1.0f / 60);
    EXPECT_EQ(pile.Look(0).localPosition(), rest);
}

// An icon flips while it moves and rests face on once it stops; the same flight
// gives the same turn, frame for frame.
TEST(CoinSpin, FlipsWhileFlyingAndRestsFaceOn) {
    auto fly = [](std::vector<float>& angles) {
        eng::World world;
        game::ScopedCurrentWorld current{world};
        eng::GameObject* icon = world.CreateObject("Coin");
        auto* spin = icon->AddComponent<game::CoinSpin>();
        spin->degreesPerSecond = 500;
        world.Step(0.02f);
        EXPECT_EQ(spin->angle(), 0) << "standing still, it does not turn";
        eng::Tween::Move(icon->transform, {300, 200, 0}, 0.5f);
        for (int i = 0; i < 50; ++i) {
            world.Step(0.02f);
            angles.push_back(spin->angle());
        }
        EXPECT_EQ(icon->transform.localRotation(), eng::Quat::Identity());
    };
    std::vector<float> first, second;
    fly(first);
    fly(second);
    EXPECT_EQ(first, second);
    // 0.5 s of flight at 500 degrees a second is well over a half turn.
    const float most = *std::max_element(first.begin(), first.end());
    EXPECT_GT(most, 150);
    EXPECT_LT(most, 180);
    EXPECT_EQ(first.back(), 0);
}
