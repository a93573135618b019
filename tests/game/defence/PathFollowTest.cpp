#include <gtest/gtest.h>

#include <string>

#include "DefenceFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tween.h"
#include "game/defence/IAttackArea.h"
#include "game/defence/Ogre.h"
#include "game/defence/Sword.h"
#include "game/effects/CutoffEffect.h"
#include "game/player/CameraFollow.h"

using defencetest::Field;

namespace {

// An entrance handing out its points in order, as the village's attack area does.
class PointsDouble : public eng::Component, public game::IAttackArea {
public:
    std::vector<eng::Transform*> points;
    size_t next = 0;
    eng::Transform* GetNextPoint() override { return next < points.size() ? points[next++] : nullptr; }
};

// One enemy copied straight from a template at the route's start, outside any wave.
struct Walk : Field {
    eng::GameObject* root = nullptr;
    game::PathFollow* walker = nullptr;
    eng::GameObject* body = nullptr;

    explicit Walk(const std::string& kind = "Grunt") {
        eng::TemplateRef t = loader.GetTemplate(kind, error);
        root = eng::Instantiate(world, t, {5, 0, 0}, eng::Quat::Identity());
        root->name = kind;
        walker = root->GetComponentInChildren<game::PathFollow>();
        body = walker->mainBody.get();
        spawner->enemies.emplace_back(root);
        spawner->currentEnemyCount = 1;
    }
    eng::Animator& animator() { return *walker->animator; }
};

}  // namespace

TEST(PathFollow, WalksTheRouteAtItsSpeedAtItsKindsHeight) {
    struct Case {
        const char* kind;
        float height;
    } cases[] = {{"Grunt", 4.55f}, {"Brute", 9.1f}, {"Spear", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Walk w(c.kind);
        w.Run(3);  // 2 units a second of game time
        eng::Vec3 at = w.body->transform.position();
        EXPECT_NEAR(at.z, 6, 0.05f);
        EXPECT_NEAR(at.x, 0, 1e-4f);  // on the route, wherever it was spawned
        EXPECT_NEAR(at.y, c.height, 1e-4f);
        w.world.time.timeScale = 0.5f;
        w.Run(2);
        EXPECT_NEAR(w.body->transform.position().z, 8, 0.05f);
    }
}

TEST(PathFollow, PastTheEndItStopsAndRaisesTheCudgelFlagWhateverItsKind) {
    Walk w;
    EXPECT_FALSE(w.animator().GetBool("Cudgel Attack"));
    w.Run(10.5f);
    EXPECT_TRUE(w.animator().GetBool("Cudgel Attack"));
    EXPECT_FALSE(w.animator().GetBool("Sword Attack"));
    const eng::Vec3 last = w.body->transform.position();
    EXPECT_GT(last.z, 19.9f);
    EXPECT_LE(last.z, 20.0001f);
    w.Run(1);
    EXPECT_EQ(w.body->transform.position(), last);
    EXPECT_NEAR(w.body->transform.eulerAngles().y, 0, 1e-3f);  // still facing along the end
}

// A kind given only as data runs, and stops at the end of the path, on its own
// names: nothing asks its controller for the village's.
TEST(PathFollow, AKindMadeOfDataDrivesItsOwnAnimationNames) {
    eng::ScopedLogCapture log;
    Walk w("Spear");
    w.Run(0.1f);
    EXPECT_TRUE(w.animator().IsInState("Walk"));
    w.Run(10.5f);
    EXPECT_TRUE(w.animator().GetBool("Spear Halt"));
    EXPECT_FALSE(w.animator().GetBool("Spear Attack"));
    EXPECT_EQ(log.sink.Count("Animator "), 0);  // no name the controller lacks
}

// The foot soldiers' pose freezes at death; a kind that does not ask for it keeps
// its animator running.
TEST(PathFollow, ThePoseFreezesAtDeathOnlyWhereTheKindSaysSo) {
    struct Case {
        const char* kind;
        bool frozen;
    } cases[] = {{"Grunt", true}, {"Spear", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Walk w(c.kind);
        w.walker->Damage(w.walker->health);
        EXPECT_TRUE(w.walker->isDead);
        EXPECT_EQ(w.animator().enabled(), !c.frozen);
    }
}

TEST(PathFollow, DiesOnItsLastHealthWithAnEmojiAndDissolvesAway) {
    Walk w;
    eng::GameObject* smile = eng::ComponentRegistry::ResolvePath(w.world, "Grunt/Smile");
    auto* body = w.world.Find("Grunt/Model/Body")->GetComponent<eng::Renderer>();
    auto* head = w.world.Find("Grunt/Model/Body/Head")->GetComponent<eng::Renderer>();
    w.walker->Damage(1);
    w.walker->Damage(1);
    EXPECT_FALSE(w.walker->isDead);
    EXPECT_EQ(w.walker->health, 1);
    eng::Ref<eng::GameObject> root(w.root);
    w.walker->Damage(1);
    EXPECT_TRUE(w.walker->isDead);
    EXPECT_TRUE(smile->activeSelf());
    EXPECT_FALSE(w.walker->gameObject().activeSelf());
    EXPECT_TRUE(w.spawner->enemies.empty());
    EXPECT_EQ(w.spawner->currentKillCount, 1);
    w.walker->Damage(1);  // a hit on the dead deals nothing
    EXPECT_EQ(w.walker->health, 0);
    EXPECT_EQ(w.spawner->currentKillCount, 1);

    // A second of game time, then the kill material on the body and its parts, its
    // cut-off height from the material's 3 down to -5 over a second.
    w.Run(0.98f);
    EXPECT_FALSE(body->hasOwnMaterial());
    w.Run(0.52f);
    ASSERT_TRUE(body->hasOwnMaterial() && head->hasOwnMaterial());
    EXPECT_NEAR(body->material().GetFloat("_Cutoff_Height"), -1, 0.2f);
    EXPECT_EQ(head->material().GetFloat("_Cutoff_Height"), body->material().GetFloat("_Cutoff_Height"));
    EXPECT_TRUE(root);
    w.Run(0.6f);
    EXPECT_FALSE(root);
}

// A hit on an enemy whose health a scene set at the bottom of an int still kills
// it: a wrapped difference would leave it two billion health to walk on with.
TEST(PathFollow, AHitAtTheBottomOfTheHealthRangeKills) {
    Walk w;
    w.walker->health = INT32_MIN + 1;
    w.walker->Damage(3);
    EXPECT_EQ(w.walker->health, INT32_MIN);
    EXPECT_TRUE(w.walker->isDead);
    EXPECT_EQ(w.spawner->currentKillCount, 1);
}

// The ogre's death takes 1.27 s; lethal hits meanwhile must not start it again.
TEST(PathFollow, AnOgreDiesOnceHoweverOftenItIsHit) {
    Walk w("Brute");
    eng::GameObject* cam = w.world.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<game::CameraFollow>();
    w.walker->SetEnabled(false);  // enabled again: the ogre looks its camera up
    w.walker->SetEnabled(true);
    const float height = w.walker->transform().position().y;
    eng::ScopedLogCapture log;
    w.walker->Damage(1);
    w.Run(0.5f);
    w.walker->Damage(1);
    w.walker->Damage(1);
    EXPECT_FALSE(w.walker->isDead);
    w.Run(0.8f);
    EXPECT_TRUE(w.walker->isDead);
    EXPECT_EQ(log.sink.Count("CamShake!"), 1);
    EXPECT_EQ(w.spawner->currentKillCount, 1);
    // One sinking move on the root, which starts 2 s after the first hit.
    w.Run(1.2f);
    EXPECT_LT(w.root->transform.position().y, 0);
    EXPECT_EQ(eng::Tween::KillAll(w.root->transform), 1);
    (void)height;
}

TEST(PathFollow, AtTheEntranceItWalksToAFreePointThenAttacks) {
    Walk w;
    Walk* fields[] = {&w};
    (void)fields;
    eng::GameObject* gate = w.world.CreateObject("Gate");
    gate->tag = "Village/Entrance";
    gate->transform.SetPosition({0, 0, 6});
    auto* box = gate->AddComponent<eng::BoxCollider>();
    box->isTrigger = true;
    box->size = {4, 20, 1};
    auto* area = gate->AddComponent<PointsDouble>();
    eng::GameObject* point = w.world.CreateObject("Point");
    point->transform.SetPosition({3, 0, 8});
    area->points.push_back(&point->transform);

    ASSERT_TRUE(w.RunUntil([&] { return !w.walker->onPath; }, 5));
    EXPECT_EQ(area->next, 1u);
    const float height = w.body->transform.position().y;
    w.Run(0.28f);
    EXPECT_FALSE(w.animator().GetBool("Sword Attack"));  // not before the move ends
    w.Run(0.24f);
    EXPECT_TRUE(w.animator().GetBool("Sword Attack"));
    EXPECT_NEAR(w.body->transform.position().x, 3, 1e-3f);
    EXPECT_NEAR(w.body->transform.position().z, 8, 1e-3f);
    EXPECT_NEAR(w.body->transform.position().y, height, 1e-3f);

    // Every point taken: the next enemy attacks where it met the entrance.
    Walk late;
    eng::GameObject* gate2 = late.world.CreateObject("Gate");
    gate2->tag = "Village/Entrance";
    gate2->transform.SetPosition({0, 0, 6});
    auto* box2 = gate2->AddComponent<eng::BoxCollider>();
    box2->isTrigger = true;
    box2->size = {4, 20, 1};
    gate2->AddComponent<PointsDouble>();
    ASSERT_TRUE(late.RunUntil([&] { return !late.walker->onPath; }, 5));
    const eng::Vec3 stop = late.body->transform.position();
    EXPECT_TRUE(late.animator().GetBool("Sword Attack"));
    late.Run(1);
    EXPECT_EQ(late.body->transform.position(), stop);
}

// Once tracking, the wave camera drifts after the first enemy's walking body (its
// root stays where it was spawned), keeping the place in the view the body had
// when tracking began and the height of the wave view.
TEST(PathFollow, TheTrackingWaveCameraFollowsTheBodyThatWalks) {
    Walk w;
    eng::GameObject* cam = w.world.CreateObject("Camera");
    auto* follow = cam->AddComponent<game::CameraFollow>();
    follow->target = cam;  // anything: the follow runs only with a target
    follow->enemySpawner = w.spawner;
    follow->inWaveMode = true;
    w.Run(1);
    const eng::Vec3 post{0, 20, -4};
    cam->transform.SetPosition(post);
    eng::Vec3 start = w.body->transform.position();
    follow->trackingWave = true;
    w.Run(3);
    w.walker->speed = 0;  // stands, so that the drift catches up
    w.Run(6);
    eng::Vec3 walked = w.body->transform.position() - start;
    EXPECT_GT(walked.z, 5);
    EXPECT_LT((cam->transform.position() - (post + walked)).Length(), 0.05f);
}
