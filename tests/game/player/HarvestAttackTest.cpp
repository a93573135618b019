// The reach volume and the tools: a hero with the chop layer, an axe and a
// pickaxe whose blades a pose driver pushes forward through whatever stands in
// front, and nodes placed in or out of reach. The hero and its tools are static,
// as in the village: static colliders never pair, so the blades inside the reach
// volume do not count as something other than a node standing in it.

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "game/player/Checker.h"
#include "game/player/Joystick.h"
#include "game/player/Weapon.h"
#include "game/resources/ResourceFixture.h"
#include "game/resources/Rock.h"
#include "game/resources/TreeC.h"

using game::ResourceType;
using resourcetest::Shell;

namespace {

// The blade rests 0.4 in front of the hero and reaches 1 further at the middle of
// the swing, into a node standing 1.6 in front; the window is open from 0.2 to 0.8
// of the swing.
std::string Tool(const char* name, int damage) {
    return std::string(R"({"name": ")") + name +
           R"(", "static": true, "active": false, "position": [0, 1, 0.4], "components": [
      {"class": "BoxCollider", "isTrigger": true, "size": [0.3, 0.3, 0.3]},
      {"class": "Weapon", "damage": )" +
           std::to_string(damage) + R"(, "main": "Hero/)" + name + R"("},
      {"class": "TrailRenderer", "enabled": false},
      {"class": "PoseDriver", "layer": 1, "state": "Chop", "keys": [
        {"time": 0, "position": [0, 0, 0]}, {"time": 0.5, "position": [0, 0, 1]}, {"time": 1, "position": [0, 0, 0]}]}]})";
}

std::string Scene(const std::string& nodes) {
    return R"(,
  {"name": "Hero", "static": true, "components": [
    {"class": "Animator", "controller": {"name": "Hero",
      "parameters": [{"name": "Chopping", "type": "Bool"}, {"name": "choppingSpeed", "type": "Float", "defaultFloat": 1}],
      "layers": [{"name": "Base", "states": [{"name": "Idle"}]},
        {"name": "Chop", "defaultWeight": 0, "states": [{"name": "Rest"},
          {"name": "Chop", "speedParameter": "choppingSpeed", "clip": {"name": "Chop", "length": 1, "events": [
            {"normalizedTime": 0.2, "functionName": "EnableAttack"}, {"normalizedTime": 0.25, "functionName": "EnableTrail"},
            {"normalizedTime": 0.8, "functionName": "DisableAttack"}, {"normalizedTime": 0.85, "functionName": "DisableTrail"}]}}],
         "transitions": [{"to": "Chop", "conditions": [{"mode": "If", "parameter": "Chopping"}]},
          {"from": "Chop", "to": "Rest", "conditions": [{"mode": "IfNot", "parameter": "Chopping"}]}]}]}},
    {"class": "SphereCollider", "isTrigger": true, "radius": 1.2, "center": [0, 1, 1.2]},
    {"class": "Checker", "axe": {"path": "Hero/Axe", "component": "Weapon"},
     "pickaxe": {"path": "Hero/Pickaxe", "component": "Weapon"}, "animator": {"path": "Hero", "component": "Animator"}}],
   "children": [)" +
           Tool("Axe", 2) + ",\n" + Tool("Pickaxe", 3) + R"(]},
  {"name": "Sparks", "tag": "Pickaxe", "children": [{"name": "Burst", "components": [
    {"class": "ParticleSystem", "playOnAwake": false, "loop": false, "duration": 0.2}]}]})" +
           nodes;
}

// A node `kind` (TreeC, Stone or Iron) standing at z, with plenty of health.
std::string Node(const char* name, const char* kind, float z, int health = 100) {
    return std::string(R"(,
  {"name": ")") +
           name + R"(", "position": [0, 0, )" + std::to_string(z) + R"(], "layer": "Collectable",
   "components": [{"class": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 1]},
    {"class": ")" +
           kind + R"(", "health": )" + std::to_string(health) + "}]}";
}

struct Hero {
    Shell& f;
    game::Checker* checker;
    game::Weapon* axe;
    game::Weapon* pickaxe;
    eng::Animator* animator;
    explicit Hero(Shell& shell)
        : f(shell),
          checker(f.world.Find("Hero")->GetComponent<game::Checker>()),
          axe(checker->axe.get()),
          pickaxe(checker->pickaxe.get()),
          animator(checker->animator.get()) {
        f.services.services.haptics.SetEnabled(true);
    }
    bool Shown(game::Weapon* w) const { return w->gameObject().activeSelf(); }
    int Health(const char* node) const {
        eng::GameObject* go = f.world.Find(node);
        if (auto* t = go->GetComponent<game::TreeC>()) return t->health;
        return go->GetComponent<game::Rock>()->health;
    }
    int SoftImpacts() {
        int n = 0;
        for (auto h : f.services.services.haptics.TakeImpulses())
            n += h == game::HapticType::SoftImpact;
        return n;
    }
};

}  // namespace

TEST(Checker, ANodeInReachShowsItsToolAndStartsTheChopUntilItLeaves) {
    struct Case {
        const char* kind;
        bool axe;
    };
    for (const Case& c : {Case{"TreeC", true}, Case{"Stone", false}, Case{"Iron", false}}) {
        Shell f(100, Scene(Node("Node", c.kind, 1.6f)));
        ASSERT_TRUE(f.ok()) << f.error;
        Hero h(f);
        f.Step(3);
        EXPECT_TRUE(h.checker->canAttack) << c.kind;
        EXPECT_EQ(h.Shown(h.axe), c.axe) << c.kind;
        EXPECT_EQ(h.Shown(h.pickaxe), !c.axe) << c.kind;
        EXPECT_TRUE(h.animator->GetBool("Chopping"));
        EXPECT_EQ(h.animator->GetLayerWeight(1), 1);
        f.Step(2);
        EXPECT_TRUE(h.animator->IsInState("Chop", 1));

        f.world.Find("Node")->transform.SetPosition({0, 0, 20});
        f.Step(2);
        EXPECT_FALSE(h.checker->canAttack);
        EXPECT_FALSE(h.Shown(h.axe));
        EXPECT_FALSE(h.Shown(h.pickaxe));
        EXPECT_FALSE(h.animator->GetBool("Chopping"));
        EXPECT_EQ(h.animator->GetLayerWeight(1), 1);  // left to the next overlap report
    }
}

TEST(Weapon, EachSwingThroughTheOpenWindowHitsOnceWithTheToolsDamage) {
    struct Case {
        const char* kind;
        int damagePerHit;
    };
    for (const Case& c : {Case{"TreeC", 2}, Case{"Stone", 3}}) {
        Shell f(100, Scene(Node("Node", c.kind, 1.6f)));
        ASSERT_TRUE(f.ok()) << f.error;
        Hero h(f);
        f.Run(4.0f);
        const int hits = 100 - h.Health("Node");
        EXPECT_GE(hits, 3) << c.kind;
        EXPECT_LE(hits, 4) << c.kind;
        EXPECT_EQ(h.SoftImpacts(), hits);
        EXPECT_EQ(f.stack->requests.size(), static_cast<size_t>(hits * c.damagePerHit)) << c.kind;

        // The shared particles play on the node's box face the blade came through.
        auto* sparks = f.world.Find("Sparks/Burst")->GetComponent<eng::ParticleSystem>();
        EXPECT_EQ((c.damagePerHit == 2 ? h.axe : h.pickaxe)->particle(), sparks);
        EXPECT_NEAR(sparks->transform().position().z, 1.1f, 1e-3f);
    }
}

TEST(Weapon, ABladeEnteringWhileTheWindowIsClosedDealsNothing) {
    Shell f(100, Scene(Node("Node", "TreeC", 30)));
    ASSERT_TRUE(f.ok()) << f.error;
    Hero h(f);
    h.checker->SetEnabled(false);  // the tool stays shown wherever the node goes
    h.axe->gameObject().SetActive(true);
    eng::GameObject* node = f.world.Find("Node");
    auto enterBlade = [&] {
        node->transform.SetPosition({0, 0, 30});
        f.Step(2);
        node->transform.SetPosition({0, 0, 0});  // the blade now stands inside it
        f.Step(2);
    };
    enterBlade();
    EXPECT_EQ(h.Health("Node"), 100);
    EXPECT_EQ(h.SoftImpacts(), 0);

    h.axe->CanAttack = true;
    enterBlade();
    EXPECT_EQ(h.Health("Node"), 99);
    EXPECT_EQ(h.SoftImpacts(), 1);
}

TEST(Checker, WithTwoNodesInReachTheToolIsTheOneForTheNodeThatEnteredLast) {
    Shell f(100, Scene(Node("Tree", "TreeC", 1.6f) + Node("Rock", "Iron", 30)));
    ASSERT_TRUE(f.ok()) << f.error;
    Hero h(f);
    f.Step(3);
    EXPECT_TRUE(h.Shown(h.axe));
    f.world.Find("Rock")->transform.SetPosition({0.8f, 0, 1.6f});
    f.Step(2);
    EXPECT_TRUE(h.Shown(h.pickaxe));
    EXPECT_FALSE(h.Shown(h.axe));
    h.checker->EnableAttack();
    EXPECT_TRUE(h.pickaxe->CanAttack);
    EXPECT_FALSE(h.axe->CanAttack);

    // The node that entered last is remembered after it leaves: the tree still in
    // reach is swung at with the pickaxe, and the window it opens is the pickaxe's.
    f.world.Find("Rock")->transform.SetPosition({0, 0, 30});
    f.Step(1);
    EXPECT_TRUE(h.checker->canAttack);
    EXPECT_TRUE(h.Shown(h.pickaxe));
    EXPECT_FALSE(h.Shown(h.axe));
}

TEST(Weapon, AToolHiddenMidSwingClosesItsWindow) {
    Shell f(100, Scene(Node("Node", "Stone", 1.6f)));
    ASSERT_TRUE(f.ok()) << f.error;
    Hero h(f);
    f.Step(3);
    h.checker->EnableAttack();
    ASSERT_TRUE(h.pickaxe->CanAttack);
    f.world.Find("Node")->transform.SetPosition({0, 0, 30});  // leaves: tools hidden
    f.Step(1);
    EXPECT_FALSE(h.Shown(h.pickaxe));
    EXPECT_FALSE(h.pickaxe->CanAttack);
    h.pickaxe->gameObject().SetActive(true);
    EXPECT_FALSE(h.pickaxe->CanAttack);  // showing it again does not reopen it
}

TEST(Checker, TheTrailFollowsTheSwingOnlyWhileANodeIsInReach) {
    Shell f(100, Scene(Node("Node", "TreeC", 1.6f)));
    ASSERT_TRUE(f.ok()) << f.error;
    Hero h(f);
    auto* axeTrail = h.axe->gameObject().GetComponent<eng::TrailRenderer>();
    auto* pickTrail = h.pickaxe->gameObject().GetComponent<eng::TrailRenderer>();
    f.Step(3);
    h.checker->EnableTrail();
    EXPECT_TRUE(axeTrail->enabled());
    EXPECT_FALSE(pickTrail->enabled());  // the hidden tool's trail is not the shown one's
    h.checker->DisableTrail();
    EXPECT_FALSE(axeTrail->enabled());

    h.checker->StopAttack(false);
    h.axe->gameObject().SetActive(true);
    h.checker->EnableTrail();
    EXPECT_FALSE(axeTrail->enabled());
}

TEST(Checker, StopAttackSetsEverythingAtOnce) {
    Shell f(100, Scene(""));
    ASSERT_TRUE(f.ok()) << f.error;
    Hero h(f);
    f.Step(1);
    h.checker->StopAttack(true);
    EXPECT_TRUE(h.checker->canAttack);
    EXPECT_TRUE(h.Shown(h.axe) && h.Shown(h.pickaxe));
    EXPECT_TRUE(h.axe->CanAttack && h.pickaxe->CanAttack);
    EXPECT_TRUE(h.animator->GetBool("Chopping"));
    EXPECT_EQ(h.animator->GetLayerWeight(1), 1);
    h.checker->StopAttack(false);
    EXPECT_FALSE(h.Shown(h.axe) || h.Shown(h.pickaxe));
    EXPECT_FALSE(h.axe->CanAttack || h.pickaxe->CanAttack);
    EXPECT_EQ(h.animator->GetLayerWeight(1), 0);
}

// Wherever the node stands in front, each swing hits it once: far enough that the
// blade enters it inside the window, close enough that the blade is in it before
// the window opens (pressed against a trunk), or so close that it never leaves.
TEST(Weapon, EverySwingHitsTheNodeInFrontHoweverCloseItStands) {
    for (float z : {1.6f, 1.1f, 0.9f}) {
        Shell f(100, Scene(Node("Node", "TreeC", z)));
        ASSERT_TRUE(f.ok()) << f.error;
        Hero h(f);
        f.Run(4.0f);
        const int hits = 100 - h.Health("Node");
        EXPECT_GE(hits, 3) << "node at " << z;
        EXPECT_LE(hits, 4) << "node at " << z;
        EXPECT_EQ(h.SoftImpacts(), hits) << "node at " << z;
    }
}

// A zone volume overlapping the reach volume (the forest's covers every tree) is
// reported beside the node, before or after it: the chop goes on either way.
TEST(Checker, AnotherVolumeInReachDoesNotStopTheChop) {
    const std::string zone = R"(,
  {"name": "Zone", "components": [{"class": "BoxCollider", "isTrigger": true, "size": [20, 4, 20]}]})";
    for (bool zoneFirst : {true, false}) {
        const std::string node = Node("Node", "TreeC", 1.6f);
        Shell f(100, Scene(zoneFirst ? zone + node : node + zone));
        ASSERT_TRUE(f.ok()) << f.error;
        Hero h(f);
        f.Run(4.0f);
        EXPECT_TRUE(h.checker->canAttack) << zoneFirst;
        EXPECT_GE(100 - h.Health("Node"), 3) << zoneFirst;
    }
}

// Released with a node beside it, the hero turns to it and the swings land; while
// the joystick steers, the hero keeps facing where it is steered.
TEST(Checker, ReleasedBesideANodeTheHeroTurnsToItAndHitsIt) {
    Shell f(100, Scene(Node("Node", "Stone", 0.9f)));
    ASSERT_TRUE(f.ok()) << f.error;
    Hero h(f);
    eng::GameObject* node = f.world.Find("Node");
    node->transform.SetPosition({1.3f, 0, 0.9f});  // in reach, out of the blade's way
    eng::Transform& hero = h.checker->transform();
    game::Joystick::input = {0.5f, 0};
    f.Run(2.0f);
    game::Joystick::input = {};
    EXPECT_EQ(hero.rotation(), eng::Quat::Identity());
    EXPECT_EQ(h.Health("Node"), 100);

    f.Run(4.0f);
    eng::Vec3 to = node->transform.position() - hero.position();
    EXPECT_LT(eng::Quat::Angle(hero.rotation(), eng::Quat::LookRotation({to.x, 0, to.z})), 1.0f);
    EXPECT_GE(100 - h.Health("Node"), 3);
}
