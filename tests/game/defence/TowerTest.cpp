// Towers and arrows on a small field: a tower beside the route whose range the
// swords walk through, an arrow pool, a post arrows stick into, and a property
// whose first level is a tower, for the first-tower rule and the save's order.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DefendFixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/defence/Ammo.h"
#include "game/defence/PathFollow.h"
#include "game/defence/Tower.h"
#include "game/economy/Property.h"
#include "game/resources/ObjectPooler.h"

using defendtest::Field;

namespace {

// Range: a sphere of 6 around (3, 4.55, 10), at the height of the swords' hit
// colliders; they are in it from z ≈ 4.8 to z ≈ 15.2.
const char* TowerObject() {
    return R"({"name": "NAME", "active": ACTIVE, "position": AT,
   "components": [{"class": "Tower", "range": 6, "archer": "NAME/Archer", "firePoint": "NAME/Archer/Fire Point",
                   "animator": {"path": "NAME/Archer", "component": "Animator"}}],
   "children": [{"name": "Archer", "components": [{"class": "Animator", "controller": {"name": "Archer",
      "parameters": [{"name": "Status", "type": "Int"}], "layers": [{"name": "Base", "states": [{"name": "Aim"}]}]}}],
     "children": [{"name": "Fire Point", "position": [0, 1, 0]}]}]})";
}

std::string Replace(std::string s, const std::string& key, const std::string& value) {
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
        s.replace(at, key.size(), value);
    return s;
}

std::string Tower(const std::string& name, const std::string& at = "[3, 4.55, 10]", bool active = true) {
    return Replace(Replace(Replace(TowerObject(), "NAME", name), "AT", at), "ACTIVE", active ? "true" : "false");
}

const std::string kPool =
    R"({"name": "Pool", "components": [{"class": "ObjectPooler", "pools": [{"index": 0, "objectTemplate": "Arrow", "size": 4}]}]})";

// Two swords a second apart (2 units), then the rest of a five-wave list.
std::string Waves(int count = 2) {
    std::string list = defencetest::Wave(count, 10, 1, 0, 1);
    for (int i = 0; i < 4; ++i)
        list += ", " + defencetest::Wave(1, 10);
    return "[" + list + "]";
}

struct TowerField : Field {
    game::Tower* tower = nullptr;
    explicit TowerField(const std::string& extra = "", int count = 2)
        : Field(defendtest::Scene(Waves(count), Tower("Tower") + ", " + kPool + (extra.empty() ? "" : ", " + extra),
                                  defendtest::kArrowTemplate)) {
        if (eng::GameObject* t = Find("Tower")) tower = t->GetComponent<game::Tower>();
    }
    int Status() { return tower->animator->GetInteger("Status"); }
};

struct FirstTowerReset {
    FirstTowerReset() { game::Tower::firstTower = true; }
    ~FirstTowerReset() { game::Tower::firstTower = true; }
};

}  // namespace

// Three swords 2 units apart walk through the range (z 4.8 to 15.2). The tower
// holds one target while it lives in range, then takes the oldest enemy that is
// alive and in range: not a younger one, not an older one that has walked out.
TEST(Tower, AimsAtTheOldestLiveEnemyInRangeAndHoldsItUntilItLeavesOrDies) {
    FirstTowerReset reset;
    TowerField f("", 3);
    ASSERT_TRUE(f.error.empty()) << f.error;
    ASSERT_TRUE(f.tower);
    ASSERT_TRUE(f.ReachFight());
    EXPECT_EQ(f.Status(), 0);
    ASSERT_TRUE(f.RunUntil([&] { return f.tower->target.get() != nullptr; }, 10));
    eng::GameObject* first = f.Hit(0);
    EXPECT_EQ(f.tower->target.get(), first);
    auto z = [](eng::GameObject* enemy) { return enemy->transform.position().z; };
    auto walker = [](eng::GameObject* enemy) { return enemy->GetComponent<game::PathFollow>(); };
    // All three in range: the first is held, the archer looks along the level line to it.
    ASSERT_TRUE(f.RunUntil([&] { return f.Hit(2) && z(f.Hit(2)) > 6; }, 10));
    eng::GameObject* second = f.Hit(1);
    eng::GameObject* third = f.Hit(2);
    ASSERT_LT(z(first), 14);
    EXPECT_EQ(f.tower->target.get(), first);
    EXPECT_EQ(f.Status(), 1);
    // The range is looked into, not a trigger: enemies inside make no pair with the tower.
    for (const auto& [a, b] : eng::Physics::Of(f.world).CurrentPairs())
        EXPECT_TRUE(&a->gameObject() != &f.tower->gameObject() && &b->gameObject() != &f.tower->gameObject());
    auto facing = [&](eng::GameObject* enemy) {
        eng::Vec3 to = enemy->transform.position() - f.tower->transform().position();
        to.y = 0;
        const eng::Vec3 fwd = f.tower->archer->transform.forward();
        return eng::Vec3::Dot(fwd, to.Normalized());
    };
    EXPECT_NEAR(facing(first), 1, 1e-3f);
    EXPECT_NEAR(f.tower->archer->transform.forward().y, 0, 1e-5f);

    // A death elsewhere leaves the target alone.
    walker(third)->Damage(3);
    f.Run(0.04f);
    EXPECT_EQ(f.tower->target.get(), first);

    // The first walks out alive: the second (the oldest in range, the third is dead) follows.
    ASSERT_TRUE(f.RunUntil([&] { return f.tower->target.get() != first; }, 10));
    EXPECT_GT(z(first), 15);
    EXPECT_EQ(walker(first)->health, 3);
    EXPECT_EQ(f.tower->target.get(), second);
    f.Run(0.02f);
    EXPECT_NEAR(facing(second), 1, 1e-3f);

    // Until the next step Status holds 1 for a dead target; then there is none to
    // take: the first is out of range, the third dead.
    walker(second)->Damage(3);
    f.world.Step(0.005f);  // a frame with no physics step in it
    EXPECT_EQ(f.tower->target.get(), second);
    EXPECT_EQ(f.Status(), 1);
    f.Run(0.04f);
    EXPECT_FALSE(f.tower->target);
    EXPECT_EQ(f.Status(), 0);
}

TEST(Tower, ArrowsHomeDealOneDamageEachAndGoBackToThePool) {
    FirstTowerReset reset;
    // A post on "ArrowPhysics" between the tower and a target far down the route.
    TowerField f(R"({"name": "Post", "layer": "ArrowPhysics", "position": [1.5, 4.55, 13],
                     "components": [{"class": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]})",
                 1);
    ASSERT_TRUE(f.error.empty()) << f.error;
    f.tower->SpawnArrow();  // nothing to aim at
    EXPECT_EQ(f.world.FindObjectOfType<game::Ammo>(), nullptr);

    ASSERT_TRUE(f.ReachFight());
    ASSERT_TRUE(f.RunUntil([&] { return f.tower->target.get() != nullptr; }, 10));
    auto* enemy = f.Hit(0)->GetComponent<game::PathFollow>();
    f.tower->SpawnArrow();
    auto* ammo = f.world.FindObjectOfType<game::Ammo>();
    ASSERT_TRUE(ammo);
    EXPECT_TRUE(ammo->canFollow);
    EXPECT_EQ(ammo->target.get(), &enemy->gameObject());
    const eng::Vec3 muzzle = f.Find("Tower/Archer/Fire Point")->transform.position();
    EXPECT_LT((ammo->transform().position() - muzzle).Length(), 1e-4f);
    ASSERT_TRUE(f.RunUntil([&] { return enemy->health < 3; }, 2));
    EXPECT_EQ(enemy->health, 2);
    ASSERT_EQ(enemy->ammosThrown.size(), 1u);
    EXPECT_EQ(enemy->ammosThrown[0].get(), &ammo->gameObject());
    EXPECT_TRUE(ammo->canFollow) << "it flies on through the enemy";

    // Two more kill it: every arrow it listed goes back to the pool.
    f.tower->SpawnArrow();
    f.tower->SpawnArrow();
    ASSERT_TRUE(f.RunUntil([&] { return enemy->isDead; }, 2));
    EXPECT_EQ(enemy->ammosThrown.size(), 3u);
    for (const auto& a : enemy->ammosThrown)
        EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(ammo->canFollow || ammo->hit || ammo->target);

    // An arrow whose target is gone stops, then leaves 7 s after it was fired.
    eng::GameObject* post = f.Find("Post");
    ammo = f.world.FindObjectOfType<game::Ammo>(true);
    ammo->gameObject().SetActive(true);
    ammo->transform().SetPosition({1.5f, 4.55f, 11});
    ammo->SetTarget(post);
    ASSERT_TRUE(f.RunUntil([&] { return ammo->hit; }, 1));
    EXPECT_FALSE(ammo->canFollow);
    EXPECT_TRUE(ammo->rb->isKinematic);
    EXPECT_FALSE(ammo->coll->enabled());
    post->transform.SetPosition({0, 8, 13});
    f.Run(0.02f);
    EXPECT_LT((ammo->transform().position() - eng::Vec3{0, 8, 13}).Length(), 1e-4f) << "it rides the body";
    f.Run(6.5f);
    EXPECT_TRUE(ammo->gameObject().activeSelf());
    f.Run(0.6f);
    EXPECT_FALSE(ammo->gameObject().activeSelf());
    EXPECT_TRUE(ammo->coll->enabled());
    EXPECT_FALSE(ammo->rb->isKinematic);
}

// Every tower's arrows end at the same oldest enemy: on their own layer they make
// no pairs among themselves (on any other they do, and the pairs grow with the
// square of the arrows), and each still hits the enemy.
TEST(Tower, ArrowsOnTheArrowLayerNeverPairWithOneAnother) {
    struct Case {
        const char* layer;
        bool pairsWanted;
    };
    for (const Case c : {Case{"Arrow", false}, Case{"Default", true}}) {
        FirstTowerReset reset;
        const std::string arrow = Replace(defendtest::kArrowTemplate, R"("name": "Arrow", )",
                                          std::string(R"("name": "Arrow", "layer": ")") + c.layer + R"(", )");
        std::string text = defendtest::Scene(Waves(1), Tower("Tower") + ", " + kPool, arrow);
        text = Replace(text, R"({"name": "Main", )", R"({"name": "Main", "layers": {"Arrow": 9}, )");
        Field f(text);
        ASSERT_TRUE(f.error.empty()) << c.layer << ": " << f.error;
        auto* tower = f.Find("Tower")->GetComponent<game::Tower>();
        ASSERT_TRUE(f.ReachFight());
        ASSERT_TRUE(f.RunUntil([&] { return tower->target.get() != nullptr; }, 10));
        auto* enemy = f.Hit(0)->GetComponent<game::PathFollow>();
        tower->SpawnArrow();
        tower->SpawnArrow();
        ASSERT_TRUE(f.RunUntil([&] { return enemy->health == 1; }, 2)) << c.layer;
        f.Run(0.1f);  // both ride the enemy now, one inside the other
        bool arrowPair = false;
        for (const auto& [a, b] : eng::Physics::Of(f.world).CurrentPairs())
            arrowPair =
                arrowPair || (a->gameObject().GetComponent<game::Ammo>() && b->gameObject().GetComponent<game::Ammo>());
        EXPECT_EQ(arrowPair, c.pairsWanted) << c.layer;
    }
}

TEST(Tower, TheFirstTowerEnabledZeroesTheCooldownAndLaterOnesLeaveIt) {
    FirstTowerReset reset;
    TowerField f(Tower("Second", "[30, 0, 0]", false));
    ASSERT_TRUE(f.error.empty()) << f.error;
    EXPECT_FALSE(game::Tower::firstTower);
    EXPECT_EQ(f.spawner->CurrentMaxCooldown, 0);
    EXPECT_EQ(f.spawner->currentCooldown, 0);
    f.spawner->CurrentMaxCooldown = 20;
    f.spawner->SetCurrentCooldown(20);
    f.Find("Second")->SetActive(true);
    EXPECT_EQ(f.spawner->currentCooldown, 20);
    EXPECT_EQ(f.spawner->CurrentMaxCooldown, 20);
    // The archer's animation moves it from half a second on.
    EXPECT_FALSE(f.tower->animator->applyRootMotion);
    f.Run(0.52f);
    EXPECT_TRUE(f.tower->animator->applyRootMotion);
}

namespace {

// What the save does at creation, in its order: property levels, then the player's
// stats, then the wave count (and its first-run rule).
class LoadOrderProbe : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<LoadOrderProbe>& c) { ENG_FIELDS(c, waveCount); }
    int waveCount = 0;

protected:
    void Awake() override {
        for (auto* p : world().FindObjectsOfType<game::Property>(true))
            p->SetLevel(1);
        auto* spawner = world().FindObjectOfType<game::EnemySpawner>();
        spawner->SetCurrentWaveCount(waveCount);
        if (waveCount == 0) spawner->SetCurrentCooldown(5);
    }
};

}  // namespace

TEST(Tower, ATowerTheSaveRestoresLeavesTheCooldownTheLoadSets) {
    eng::ComponentRegistry::Global().Class<LoadOrderProbe>("LoadOrderProbe");
    const std::string property =
        R"({"name": "Property", "components": [{"class": "Property",
        "buildings": ["Property/Level 0", "Property/Level 1"]}],
      "children": [{"name": "Level 0"}, )" +
        Replace(Tower("Level 1", "[3, 4.55, 10]", false), "\"Level 1/", "\"Property/Level 1/") + "]}";
    const struct {
        int waveCount;
        bool probeFirst;
        int cooldown;
    } cases[] = {{0, true, 5}, {0, false, 5}, {2, true, 10}, {2, false, 10}};
    for (const auto& c : cases) {
        FirstTowerReset reset;
        const std::string probe = R"({"name": "Save", "components": [{"class": "LoadOrderProbe", "waveCount": )" +
                                  std::to_string(c.waveCount) + "}]}";
        Field f(defendtest::Scene(Waves(), c.probeFirst ? probe + ", " + property : property + ", " + probe));
        ASSERT_TRUE(f.error.empty()) << f.error;
        ASSERT_TRUE(f.Find("Property/Level 1")->activeSelf());
        EXPECT_FALSE(game::Tower::firstTower);
        f.Run(0.1f);
        EXPECT_EQ(f.spawner->currentCooldown, c.cooldown)
            << c.waveCount << (c.probeFirst ? " save first" : " save last");
    }
}
