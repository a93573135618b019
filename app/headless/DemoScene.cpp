/*
 * Registers a scene built in code, whose player object walks a square loop and logs its position.
 * Registering only stores the builder; the Walker is attached when the builder runs. From then on
 * its per-frame movement and its repeating report both work from the object's transform.
 */
#include "app/headless/DemoScene.h"

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace stackstead {
namespace {

// Walks a square around the village square and reports where it is each second.
class Walker : public eng::Component {
public:
    void Start() override {
        InvokeRepeating([this] { Report(); }, 1.0f, 1.0f);
    }
    void Update() override {
        eng::Vec3 p = transform().position();
        eng::Vec3 target = corners_[next_];
        transform().SetPosition(eng::Vec3::MoveTowards(p, target, speed_ * time().deltaTime));
        // The index moves on within 0.01 of a corner, so the next side begins in the following
        // frame. After corner 3 it wraps to 0: at 3 units a second the 20-unit loop takes about
        // 6.7 seconds.
        if (eng::Vec3::Distance(transform().position(), target) < 0.01f) next_ = (next_ + 1) % 4;
    }

private:
    void Report() {
        eng::Vec3 p = transform().position();
        char line[96];
        std::snprintf(line, sizeof line, "Player at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        eng::Log::Info(line);
    }
    eng::Vec3 corners_[4] = {{5, 0, 0}, {5, 0, 5}, {0, 0, 5}, {0, 0, 0}};
    int next_ = 0;
    float speed_ = 3.0f;
};

}  // namespace

void RegisterHeadlessScenes(eng::World& world) {
    world.RegisterScene("Main", [](eng::World& w, std::string&) {
        w.CreateObject("Ground");
        eng::GameObject* player = w.CreateObject("Player");
        player->tag = "Player";
        player->AddComponent<Walker>();
        eng::Log::Info("Scene Main built in code");
        return true;
    });
    world.buildScenes = {"Main"};
}

}  // namespace stackstead
