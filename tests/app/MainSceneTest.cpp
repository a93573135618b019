// The village scene as the programs start it: menus, the first touch, walking,
// pausing and restarting, by touches at screen points.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PastTutorial.h"
#include "app/common/GameApp.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/path/Path.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TestSupport.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraFollow.h"

namespace {

struct Village {
    testing_support::TempDir data;
    stackstead::GameApp app;
    eng::ScopedLogCapture log;

    explicit Village(bool pastTheTutorial = true) {
        stackstead::GameOptions options;
        options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
        options.dataDir = data.path();
        if (pastTheTutorial) StartPastTheTutorial(data.path());
        std::string error;
        started = app.Start(options, error);
        EXPECT_TRUE(started) << error;
    }
    bool started = false;
    eng::World& world() { return app.world(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(1.0f / 60);
    }
    void Tap(eng::Vec2 p) {
        app.fingers().Down(0, p);
        Frames(1);
        app.fingers().Up(0);
        Frames(1);
    }
    // The centre of a control, in screen pixels.
    eng::Vec2 Where(const std::string& path) {
        eng::GameObject* go = world().Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<eng::RectTransform>()->screenPosition() : eng::Vec2{};
    }
    std::string Shown() {
        std::string shown;
        for (auto& c : game::CanvasManager::GetInstance()->canvasControllerList)
            if (c && c->gameObject().activeSelf()) shown += c->gameObject().name;
        return shown;
    }
    eng::Vec3 PlayerAt() { return world().FindWithTag("Player")->transform.position(); }
};

}  // namespace

TEST(MainScene, StartsOnTheMainMenuAndTheFirstTouchStartsTheLevel) {
    Village v;
    ASSERT_TRUE(v.started);
    v.Frames(2);
    EXPECT_EQ(v.Shown(), "MainMenu");
    // The sound switch takes its touch: the level does not start.
    v.Tap(v.Where("Screens/MainMenu/SoundButton"));
    EXPECT_EQ(v.Shown(), "MainMenu");
    EXPECT_FALSE(v.world().Find("Screens/MainMenu/SoundButton/SoundOn"));
    v.Tap({540, 700});
    EXPECT_EQ(v.Shown(), "GameUI");
    EXPECT_TRUE(game::GameManager::GetInstance()->levelStarted());
}

// The welcome that ends a new game's intro tour belongs to the menu: the tap that
// starts the level takes it away, and it never stays over the character.
TEST(MainScene, ANewGamesWelcomeGoesWithTheMenuAtTheFirstTap) {
    Village v(/*pastTheTutorial=*/false);
    ASSERT_TRUE(v.started);
    v.Frames(7 * 60);  // the tour
    eng::GameObject* welcome = v.world().Find("Screens/MainMenu/Welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->activeInHierarchy());
    v.Tap({540, 960});
    EXPECT_EQ(v.Shown(), "GameUI");
    EXPECT_FALSE(welcome->activeInHierarchy());
}

TEST(MainScene, ADragWalksThePlayerAndTheCameraFollows) {
    Village v;
    ASSERT_TRUE(v.started);
    v.Frames(2);
    v.Tap({540, 700});
    eng::Vec3 start = v.PlayerAt();
    v.app.fingers().Down(0, {540, 700});
    v.Frames(1);
    v.app.fingers().MoveTo(0, {540, 1000});  // straight up the screen, past full deflection
    v.Frames(60);
    auto* animator = v.world().Find("Player/Mesh")->GetComponent<eng::Animator>();
    EXPECT_EQ(animator->currentStateName(), "Run");
    v.app.fingers().Up(0);
    v.Frames(60);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    eng::Vec3 moved = v.PlayerAt() - start;
    EXPECT_NEAR(moved.Length(), 6.0f, 0.3f);   // a second at full speed
    EXPECT_NEAR(v.PlayerAt().y, 0.1f, 1e-3f);  // on the ground
    auto* camera = v.world().FindWithTag("MainCamera")->GetComponent<game::CameraFollow>();
    EXPECT_LT((camera->transform().position() - (v.PlayerAt() + camera->offset)).Length(), 0.2f);
}

TEST(MainScene, PauseResumeAndRestartByTheirButtons) {
    Village v;
    ASSERT_TRUE(v.started);
    v.Frames(2);
    v.Tap({540, 700});
    auto* gm = game::GameManager::GetInstance();
    v.Tap(v.Where("Screens/GameUI/PauseButton"));
    EXPECT_EQ(v.Shown(), "PauseMenu");
    EXPECT_EQ(v.world().time.timeScale, 0);
    v.Tap(v.Where("Screens/PauseMenu/ResumeButton"));
    EXPECT_EQ(v.Shown(), "GameUI");
    EXPECT_EQ(v.world().time.timeScale, 1);

    v.Tap(v.Where("Screens/GameUI/PauseButton"));
    v.Tap(v.Where("Screens/PauseMenu/RestartButton"));
    EXPECT_FALSE(v.log.sink.Contains("Restarting")) << "Restart asks first";
    v.Tap(v.Where("Screens/PauseMenu/Restart Confirm/Card/Start Over"));
    EXPECT_TRUE(v.log.sink.Contains("Restarting"));
    v.Frames(3);
    EXPECT_EQ(v.Shown(), "MainMenu");
    EXPECT_EQ(v.world().time.timeScale, 1);
    // One of each service, the first, with its state.
    EXPECT_EQ(game::GameManager::GetInstance(), gm);
    EXPECT_EQ(gm->attemptNum, 1);
    EXPECT_EQ(v.world().FindObjectsOfType<game::GameManager>().size(), 1u);
    EXPECT_EQ(v.world().FindObjectsOfType<game::CameraFollow>().size(), 1u);
    EXPECT_EQ(v.world().FindObjectsOfType<game::CanvasManager>().size(), 1u);
    v.Frames(340);  // a restart is a new game: the touch waits for its intro camera tour
    v.Tap({540, 700});
    EXPECT_EQ(v.Shown(), "GameUI");
    EXPECT_EQ(gm->attemptNum, 2);
}

// The scene binds Continue to its ButtonController, which also subscribes itself:
// one tap must still be one switch, leaving the win screen as the one before.
TEST(MainScene, TheWinScreensContinueSwitchesOncePerTap) {
    Village v;
    ASSERT_TRUE(v.started);
    v.Frames(2);
    v.Tap({540, 700});
    auto* cm = game::CanvasManager::GetInstance();
    cm->SwitchCanvas(game::CanvasType::WinScreen);
    v.Frames(1);
    const int before = v.log.sink.Count("Switching to : GameUI");
    v.Tap(v.Where("Screens/WinScreen/ContinueButton"));
    EXPECT_EQ(v.log.sink.Count("Switching to : GameUI") - before, 1);
    EXPECT_EQ(v.Shown(), "GameUI");
    EXPECT_EQ(cm->previousCanvasType, game::CanvasType::WinScreen);
}

TEST(MainScene, TheIntroTourHoldsTheFirstTouchBack) {
    Village v;
    ASSERT_TRUE(v.started);
    v.Frames(2);
    auto* camera = v.world().FindWithTag("MainCamera")->GetComponent<game::CameraFollow>();
    camera->Onboard();
    v.Tap({540, 700});
    EXPECT_EQ(v.Shown(), "MainMenu");
    v.Frames(6 * 60);
    EXPECT_FALSE(camera->onboarding);
    EXPECT_TRUE(v.world().Find("Screens/MainMenu/Welcome"));
    v.Tap({540, 700});
    EXPECT_EQ(v.Shown(), "GameUI");
}

// Enemies walk the enemy path: every point of it, with an enemy's width on either
// side, lies on one of the village's road pieces (flat boxes named "Road ...").
TEST(MainScene, TheEnemyPathRunsOnTheRoad) {
    Village v;
    ASSERT_TRUE(v.started);
    eng::GameObject* route = v.world().FindWithTag("EnemyRoute");
    ASSERT_NE(route, nullptr);
    auto* path = route->GetComponent<eng::Path>();
    ASSERT_NE(path, nullptr);
    std::vector<const eng::Transform*> road;
    for (eng::MeshRenderer* r : v.world().FindObjectsOfType<eng::MeshRenderer>())
        if (r->gameObject().name.starts_with("Road") && r->shape == eng::PrimitiveShape::Box)
            road.push_back(&r->transform());
    ASSERT_FALSE(road.empty());
    constexpr float kHalfWidth = 0.6f;  // the enemies' hit capsules
    auto onRoad = [&](eng::Vec3 p) {
        for (const eng::Transform* t : road) {
            eng::Vec3 local = t->InverseTransformPoint(p);  // the unit box's own space
            if (std::abs(local.x) <= 0.5f - kHalfWidth / t->lossyScale().x && std::abs(local.z) <= 0.5f) return true;
        }
        return false;
    };
    for (float d = 0; d <= path->Length(); d += 0.25f) {
        eng::Vec3 p = path->PointAt(d);
        ASSERT_TRUE(onRoad(p)) << "the path leaves the road at " << d << " along it, at (" << p.x << ", " << p.z << ")";
    }
}

// Chopping a tree from its far side, the character stands behind its crown as the
// camera sees it: the crown fades while it does, and no other tree does.
TEST(MainScene, ACrownBetweenTheCameraAndTheCharacterFades) {
    Village v;
    ASSERT_TRUE(v.started);
    v.world().FindWithTag("Player")->transform.SetPosition({-25.1f, 0, 24});  // east of Tree 2, at its trunk
    v.Frames(60);
    auto fade = [&](const char* path) { return v.world().Find(path)->GetComponent<eng::ModelRenderer>()->fade; };
    EXPECT_LT(fade("Village/Forest/Tree 2/Body/Crown"), 0.5f);
    EXPECT_EQ(fade("Village/Forest/Tree 5/Body/Crown"), 1);
    v.world().FindWithTag("Player")->transform.SetPosition({-20, 0, 16});  // out in the open
    v.Frames(60);
    EXPECT_EQ(fade("Village/Forest/Tree 2/Body/Crown"), 1);
}
