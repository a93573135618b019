/*
 * Holds a small world in which a test sets the joystick's input, runs for some seconds and reads
 * the transforms of the player and its mesh. The world is the current one for as long as the Field
 * lives. The input is static, so it is cleared both before the first step and on destruction;
 * otherwise one test's deflection would move the next test's player.
 */
#pragma once
// A flat ground and a player on it, built in code.

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "game/core/CurrentWorld.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerMovement.h"

namespace playertest {

struct Field {
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::GameObject* player = nullptr;
    eng::GameObject* mesh = nullptr;
    game::PlayerMovement* movement = nullptr;

    // `hole`: no ground within 3 units of the origin along x.
    explicit Field(bool hole = false) {
        world.BeginBatch();
        auto ground = [&](eng::Vec3 at, eng::Vec3 size) {
            eng::GameObject* g = world.CreateObject("Ground");
            g->isStatic = true;
            g->transform.SetPosition(at);
            g->AddComponent<eng::BoxCollider>()->size = size;
        };
        if (hole) {
            // A box 100 wide centred at -53 ends at x = -3, and its twin starts at 3; both have
            // their top at 0.
            ground({-53, -0.5f, 0}, {100, 1, 100});
            ground({53, -0.5f, 0}, {100, 1, 100});
        } else {
            ground({0, -0.5f, 0}, {200, 1, 200});
        }
        player = world.CreateObject("Player");
        player->tag = "Player";
        player->layer = eng::LayerTable::kIgnoreRaycast;
        auto* cc = player->AddComponent<eng::CharacterController>();
        cc->center = {0, 1, 0};
        mesh = world.CreateObject("Mesh", &player->transform);
        movement = player->AddComponent<game::PlayerMovement>();
        movement->speed = 4;
        world.EndBatch();
        game::Joystick::input = {};
        world.Step(0.02f);
    }
    ~Field() { game::Joystick::input = {}; }
    void Run(float seconds, float dt = 0.02f) {
        // The small margin absorbs rounding in the summed time, so 0.1 seconds at 0.02 is five
        // steps and not six.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            world.Step(dt);
    }
};

}  // namespace playertest
