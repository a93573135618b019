#pragma once
// Shared helpers for the physics tests: a world stepped one physics step at a
// time and a component that writes down every trigger report it hears.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace eng;

// "<listener object> enter|stay|exit <other object>"
class Recorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override { Write("enter", other); }
    void OnTriggerStay(Collider& other) override { Write("stay", other); }
    void OnTriggerExit(Collider& other) override { Write("exit", other); }

private:
    void Write(const char* what, Collider& other) {
        if (log) log->push_back(name() + " " + what + " " + other.name());
    }
};

inline void StepOnce(World& world) { world.Step(world.time.fixedDeltaTime); }

// One physics step; the reports of that step, sorted (the order between pairs is
// not part of the contract).
inline std::vector<std::string> StepAndTake(World& world, std::vector<std::string>& log) {
    log.clear();
    StepOnce(world);
    std::vector<std::string> out = log;
    std::sort(out.begin(), out.end());
    log.clear();
    return out;
}

inline GameObject* MakeBox(World& world, const std::string& name, Vec3 position, Vec3 size, bool trigger = false) {
    GameObject* go = world.CreateObject(name);
    go->transform.SetPosition(position);
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    return go;
}

inline GameObject* MakeSphere(World& world, const std::string& name, Vec3 position, float radius,
                              bool trigger = false) {
    GameObject* go = world.CreateObject(name);
    go->transform.SetPosition(position);
    auto* sphere = go->AddComponent<SphereCollider>();
    sphere->radius = radius;
    sphere->isTrigger = trigger;
    return go;
}

}  // namespace physics_test
