// The village's edges on the real scene, steered by touches as a player steers:
// the bounds hold in every direction, buildings stop the character and change
// their footprint with their level, the portals still carry it, and it never
// starts inside a collider.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PastTutorial.h"
#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Shapes.h"
#include "engine/scene/JsonText.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TestSupport.h"

namespace {

using eng::Vec3;

constexpr float kFullDeflection = 400;  // pixels, well past the ring's radius
const eng::Vec2 kCentre{540, 900};

struct Village {
    testing_support::TempDir data;
    stackstead::GameApp app;
    eng::ScopedLogCapture log;
    bool started = false;

    explicit Village(bool startTheLevel = true) {
        stackstead::GameOptions options;
        options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
        options.dataDir = data.path();
        StartPastTheTutorial(data.path());
        std::string error;
        started = app.Start(options, error);
        EXPECT_TRUE(started) << error;
        if (!started) return;
        Frames(2);
        // The properties, shown past the tutorial, at the full size they grow to.
        for (eng::Transform* child : world().Find("Village")->transform.children())
            eng::Tween::CompleteAll(*child);
        if (startTheLevel) Tap(kCentre);  // the first touch starts the level
    }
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
    eng::GameObject& player() { return *world().FindWithTag("Player"); }
    Vec3 at() { return player().transform.position(); }
    void Place(Vec3 p) {
        player().transform.SetPosition(p);
        Frames(1);
    }
    // The finger down and dragged to full deflection along a screen direction.
    void Hold(eng::Vec2 screenDirection) {
        app.fingers().Down(0, kCentre);
        Frames(1);
        app.fingers().MoveTo(0, kCentre + screenDirection.Normalized() * kFullDeflection);
    }
    // The screen direction that walks the character along a level direction: the
    // joystick's up and right are the character's own forward and right.
    eng::Vec2 Towards(Vec3 world) {
        eng::Transform& t = player().transform;
        return {Vec3::Dot(world, t.right()), Vec3::Dot(world, t.forward())};
    }
    void Release() {
        app.fingers().Up(0);
        Frames(2);
    }

    // The walls that close the map, and whether a point lies inside their ring:
    // every level ray from it meets one of them.
    std::vector<eng::WorldShape> Walls() {
        std::vector<eng::WorldShape> walls;
        eng::GameObject* bounds = world().Find("Map Edge/Bounds");
        EXPECT_NE(bounds, nullptr);
        if (!bounds) return walls;
        for (eng::Transform* wall : bounds->transform.children())
            if (auto* box = wall->gameObject().GetComponent<eng::BoxCollider>())
                if (box->isActiveAndEnabled() && !box->isTrigger) walls.push_back(box->worldShape());
        return walls;
    }
    // The distance to the nearest wall over 16 level rays, or a negative number
    // when some ray escapes.
    float NearestWall(Vec3 p) {
        std::vector<eng::WorldShape> walls = Walls();
        float nearest = 1e9f;
        for (int i = 0; i < 16; ++i) {
            float a = i * eng::kPi / 8;
            Vec3 dir{std::sin(a), 0, std::cos(a)};
            float best = 1e9f;
            for (const eng::WorldShape& w : walls) {
                float d;
                Vec3 n;
                if (eng::RayShape(w, p + Vec3{0, 1, 0}, dir, 1000, d, n)) best = std::min(best, d);
            }
            if (best == 1e9f) return -1;
            nearest = std::min(nearest, best);
        }
        return nearest;
    }
    // How deep the character's capsule sinks into the deepest solid collider.
    float Sink() {
        auto* controller = player().GetComponent<eng::CharacterController>();
        eng::WorldShape me = controller->worldShape();
        float deepest = 0;
        for (eng::Collider* c : world().FindObjectsOfType<eng::Collider>()) {
            if (c == controller || c->isTrigger || !c->isActiveAndEnabled()) continue;
            Vec3 normal;
            float depth = 0;
            if (eng::RoundedPenetration(me.p0, me.p1, me.radius, c->worldShape(), normal, depth))
                deepest = std::max(deepest, depth);
        }
        return deepest;
    }
    float Radius() { return player().GetComponent<eng::CharacterController>()->radius; }
};

constexpr float kTouching = 0.03f;  // the controller's skin and a little

}  // namespace

TEST(Edges, TwoMinutesAtFullDeflectionInEightDirectionsStayInsideTheBounds) {
    Village v;
    ASSERT_TRUE(v.started);
    const Vec3 spawn = v.at();
    ASSERT_GT(v.NearestWall(spawn), 0) << "the spawn point is not inside the bounds";
    const struct {
        const char* name;
        eng::Vec2 direction;
    } cases[] = {
        {"up", {0, 1}},    {"up right", {1, 1}},    {"right", {1, 0}}, {"down right", {1, -1}},
        {"down", {0, -1}}, {"down left", {-1, -1}}, {"left", {-1, 0}}, {"up left", {-1, 1}},
    };
    for (const auto& c : cases) {
        v.Place(spawn);
        v.Hold(c.direction);
        float farthest = 0;
        for (int second = 0; second < 120; ++second) {
            v.Frames(60);
            Vec3 p = v.at();
            farthest = std::max(farthest, (p - spawn).Length());
            ASSERT_GT(v.NearestWall(p), 0)
                << c.name << ": out of the bounds at " << second << " s, at " << p.x << ", " << p.z;
            ASSERT_NEAR(p.y, 0.1f, 1e-3f) << c.name << ": off the ground at " << second << " s";
            ASSERT_LT(v.Sink(), kTouching) << c.name << ": inside a collider at " << p.x << ", " << p.z;
        }
        // It got to the edge and is held there, pressed against a wall.
        EXPECT_GT(farthest, 30) << c.name;
        EXPECT_LT(v.NearestWall(v.at()), v.Radius() + kTouching) << c.name;
        v.Release();
    }
}

TEST(Edges, BuildingsStopTheCharacterAtEveryLevelWithTheLevelsFootprint) {
    Village v;
    ASSERT_TRUE(v.started);
    // Raising a tower property calls the first wave, which parks the character at
    // its post; only the footprints are under test here.
    eng::GameObject* spawner = v.world().FindWithTag("Enemy/Area");
    ASSERT_NE(spawner, nullptr);
    spawner->SetActive(false);
    eng::GameObject* village = v.world().Find("Village");
    ASSERT_NE(village, nullptr);
    int properties = 0;
    for (eng::Transform* child : village->transform.children()) {
        eng::GameObject& property = child->gameObject();
        if (property.name.rfind("Property ", 0) != 0) continue;
        ++properties;
        std::vector<eng::GameObject*> levels;
        for (int level = 0;; ++level) {
            eng::Transform* building = property.transform.Find(("Level " + std::to_string(level)).c_str());
            if (!building) break;
            levels.push_back(&building->gameObject());
        }
        ASSERT_GE(levels.size(), 2u) << property.name;
        EXPECT_TRUE(levels[0]->activeSelf()) << property.name << ": the unbuilt level is the one shown";
        const Vec3 centre = property.transform.position();
        float lastStop = 0;
        for (size_t level = 0; level < levels.size(); ++level) {
            // What raising the property does: the old building hides, the next shows.
            for (size_t i = 0; i < levels.size(); ++i)
                levels[i]->SetActive(i == level);
            auto* footprint = levels[level]->GetComponent<eng::BoxCollider>();
            ASSERT_NE(footprint, nullptr) << property.name << " level " << level;
            const float face = footprint->bounds().min.x;
            ASSERT_LT(face, centre.x) << property.name;

            // At the west wall, a little off straight: it stops there and slides north.
            const Vec3 start = centre + Vec3{-3.2f, 0.1f, -0.6f};
            v.Place(start);
            v.Hold(v.Towards(Vec3{1, 0, 0.25f}.Normalized()));
            float eastmost = -1e9f;
            for (int frame = 0; frame < 30; ++frame) {
                v.Frames(1);
                eastmost = std::max(eastmost, v.at().x);
            }
            const std::string what = property.name + " level " + std::to_string(level);
            EXPECT_LT(eastmost, face - v.Radius() + kTouching) << what << ": walked into the building";
            EXPECT_GT(eastmost, face - v.Radius() - kTouching) << what << ": stopped short of its wall";
            EXPECT_GT(v.at().z - start.z, 0.5f) << what << ": did not slide along the wall";
            EXPECT_LT(v.Sink(), kTouching) << what;
            v.Release();
            if (level > 0) {
                EXPECT_GT(lastStop - eastmost, 0.2f) << what << ": the footprint did not change";
            }
            lastStop = eastmost;
        }
        for (size_t i = 0; i < levels.size(); ++i)
            levels[i]->SetActive(i == 0);
    }
    EXPECT_GE(properties, 10);
}

TEST(Edges, ThePortalsStillTeleportOntoClearGround) {
    Village v;
    ASSERT_TRUE(v.started);
    const struct {
        const char* from;
        const char* to;
    } cases[] = {{"Portals/Portal A", "Portals/Portal B"}, {"Portals/Portal B", "Portals/Portal A"}};
    for (const auto& c : cases) {
        eng::GameObject* from = v.world().Find(c.from);
        eng::GameObject* arrival = v.world().Find(std::string(c.to) + "/Arrival");
        eng::GameObject* ownArrival = v.world().Find(std::string(c.from) + "/Arrival");
        ASSERT_TRUE(from && arrival && ownArrival) << c.from;
        // From where this portal lets players out, back into it.
        v.Place(ownArrival->transform.position() + Vec3{0, 0.1f, 0});
        Vec3 into = from->transform.position() - ownArrival->transform.position();
        into.y = 0;
        v.Hold(v.Towards(into.Normalized()));
        bool jumped = false;
        for (int frame = 0; frame < 120 && !jumped; ++frame) {
            Vec3 before = v.at();
            v.Frames(1);
            jumped = (v.at() - before).Length() > 10;
        }
        v.Release();
        ASSERT_TRUE(jumped) << c.from << ": no teleport";
        Vec3 there = arrival->transform.position();
        EXPECT_NEAR(v.at().x, there.x, 0.2f) << c.from;
        EXPECT_NEAR(v.at().z, there.z, 0.2f) << c.from;
        v.Frames(12);  // past the teleport's block, with the ground snap
        EXPECT_NEAR(v.at().y, 0.1f, 1e-3f) << c.from;
        EXPECT_LT(v.Sink(), kTouching) << c.from;
        EXPECT_GT(v.NearestWall(v.at()), 0) << c.from;
    }
}

TEST(Edges, NoPlaceThePlayerIsPutStartsItInsideACollider) {
    Village v;
    ASSERT_TRUE(v.started);
    EXPECT_LT(v.Sink(), kTouching) << "at the spawn point";
    const char* places[] = {"Portals/Portal A/Arrival", "Portals/Portal B/Arrival", "tag:PlayerWavePosition"};
    for (const char* place : places) {
        std::string path = place;
        eng::GameObject* go = path.rfind("tag:", 0) == 0 ? v.world().FindWithTag(path.substr(4)) : v.world().Find(path);
        ASSERT_NE(go, nullptr) << place;
        v.Place(go->transform.position());
        EXPECT_LT(v.Sink(), kTouching) << place;
        EXPECT_GT(v.NearestWall(v.at()), 0) << place;
    }
    // A restart loads the scene again: the fresh player stands clear.
    eng::GameObject* pause = v.world().Find("Screens/GameUI/PauseButton");
    ASSERT_NE(pause, nullptr);
    v.Tap(pause->GetComponent<eng::RectTransform>()->screenPosition());
    eng::GameObject* restart = v.world().Find("Screens/PauseMenu/RestartButton");
    ASSERT_NE(restart, nullptr);
    v.Tap(restart->GetComponent<eng::RectTransform>()->screenPosition());
    eng::GameObject* agree = v.world().Find("Screens/PauseMenu/Restart Confirm/Card/Start Over");
    ASSERT_NE(agree, nullptr) << "Restart asks first";
    v.Tap(agree->GetComponent<eng::RectTransform>()->screenPosition());
    v.Frames(3);
    ASSERT_TRUE(v.log.sink.Contains("Restarting"));
    EXPECT_LT(v.Sink(), kTouching) << "after the restart";
    EXPECT_GT(v.NearestWall(v.at()), 0) << "after the restart";
}

TEST(Edges, ThePlaytestWalksIntoABuildingAndIsHeldAtTheEdge) {
    Village v(false);  // the script starts the level itself
    ASSERT_TRUE(v.started);
    std::ifstream script(STACKSTEAD_SOURCE_DIR "/assets/input/edges.console");
    ASSERT_TRUE(script);
    std::ostringstream answers;
    {
        stackstead::Console console(v.app, 1.0f / 60);
        ASSERT_EQ(console.Run(script, answers), 0) << answers.str();
    }
    std::vector<Vec3> positions;
    std::istringstream lines(answers.str());
    for (std::string line; std::getline(lines, line);) {
        eng::Json j;
        std::string error;
        ASSERT_TRUE(eng::ParseJsonText(line, j, error)) << error;
        if (j.contains("position"))
            positions.push_back(
                {j["position"][0].get<float>(), j["position"][1].get<float>(), j["position"][2].get<float>()});
    }
    ASSERT_EQ(positions.size(), 2u) << answers.str();
    // First against the west wall of the unbuilt site east of the spawn point.
    eng::GameObject* site = v.world().Find("Village/Property 0/Level 0");
    ASSERT_TRUE(site && site->GetComponent<eng::BoxCollider>());
    eng::Aabb box = site->GetComponent<eng::BoxCollider>()->bounds();
    EXPECT_NEAR(positions[0].x, box.min.x - v.Radius(), kTouching);
    EXPECT_GT(positions[0].z, box.min.z);
    EXPECT_LT(positions[0].z, box.max.z);
    // Then pressed against the map's edge, inside it.
    float edge = v.NearestWall(positions[1]);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, v.Radius() + kTouching);
}
