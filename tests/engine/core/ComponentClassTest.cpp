// Components found by class number: base classes, interfaces that are not
// components (at an offset inside the object), components made without knowing
// their class, and components marked for destruction.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"

using namespace eng;

namespace {

class IHealth {
public:
    virtual ~IHealth() = default;
    virtual int hp() const = 0;
    int padding[3] = {};  // so that the interface does not sit at the object's start
};

class Body : public Component {};
class Enemy : public Body, public IHealth {
public:
    int hp() const override { return 7; }
};
class Crate : public Component {};
class Barrel : public Crate, public IHealth {
public:
    int hp() const override { return 2; }
};

}  // namespace

TEST(ComponentClass, NumbersAreSmallStableAndOnePerClass) {
    uint32_t body = Component::ClassId<Body>(), enemy = Component::ClassId<Enemy>();
    EXPECT_NE(body, 0u);
    EXPECT_NE(body, enemy);
    EXPECT_EQ(body, Component::ClassId<Body>());
    World world;
    Component* e = world.CreateObject("E")->AddComponent<Enemy>();
    EXPECT_EQ(e->classId(), enemy);
}

TEST(ComponentClass, GetComponentFindsBasesAndInterfacesInOrder) {
    World world;
    GameObject* go = world.CreateObject("Mixed");
    Crate* crate = go->AddComponent<Crate>();
    Enemy* enemy = go->AddComponent<Enemy>();
    Barrel* barrel = go->AddComponent<Barrel>();

    EXPECT_EQ(go->GetComponent<Component>(), crate);
    EXPECT_EQ(go->GetComponent<Body>(), enemy);
    EXPECT_EQ(go->GetComponent<Enemy>(), enemy);
    EXPECT_EQ(go->GetComponent<Crate>(), crate);  // the first of the two crates
    EXPECT_EQ(go->GetComponent<Barrel>(), barrel);
    // An interface: the pointer to its part of the object, not the component's.
    IHealth* health = go->GetComponent<IHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health, static_cast<IHealth*>(enemy));
    EXPECT_NE(static_cast<void*>(health), static_cast<void*>(enemy));
    EXPECT_EQ(health->hp(), 7);

    std::vector<IHealth*> all = go->GetComponents<IHealth>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], static_cast<IHealth*>(barrel));
    EXPECT_EQ(go->GetComponents<Crate>().size(), 2u);

    // An answer learnt for one class is not taken for another: a crate is no IHealth.
    GameObject* plain = world.CreateObject("Plain");
    plain->AddComponent<Crate>();
    EXPECT_EQ(plain->GetComponent<IHealth>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Body>(), nullptr);
}

TEST(ComponentClass, AComponentAddedWithoutItsClassIsFoundByIt) {
    World world;
    GameObject* go = world.CreateObject("Loose");
    std::unique_ptr<Component> made = std::make_unique<Barrel>();
    Component* raw = go->AddComponent(std::move(made), 0);
    EXPECT_EQ(raw->classId(), Component::ClassId<Barrel>());
    EXPECT_EQ(go->GetComponent<Crate>(), raw);
    EXPECT_EQ(go->GetComponent<IHealth>()->hp(), 2);
}

TEST(ComponentClass, ComponentsMarkedForDestructionAreSkipped) {
    World world;
    GameObject* go = world.CreateObject("Dying");
    Enemy* first = go->AddComponent<Enemy>();
    Enemy* second = go->AddComponent<Enemy>();
    world.Destroy(first);
    // Still in memory until the end of the frame, but no longer found.
    EXPECT_EQ(go->GetComponent<Body>(), second);
    EXPECT_EQ(go->GetComponent<IHealth>(), static_cast<IHealth*>(second));
    EXPECT_EQ(go->GetComponents<Enemy>().size(), 1u);
    world.Destroy(second);
    EXPECT_EQ(go->GetComponent<IHealth>(), nullptr);
    world.Step(0);
    EXPECT_TRUE(go->components().empty());
    EXPECT_EQ(world.FindObjectOfType<Body>(), nullptr);
}

namespace {
class Clock : public Subsystem {};
class FastClock : public Clock {};
}  // namespace

TEST(ComponentClass, SubsystemsAreFoundByTheirClassOrABase) {
    World world;
    EXPECT_EQ(world.GetSubsystem<Clock>(), nullptr);
    FastClock& fast = world.EnsureSubsystem<FastClock>();
    EXPECT_EQ(world.GetSubsystem<FastClock>(), &fast);
    EXPECT_EQ(world.GetSubsystem<Clock>(), &fast);
    EXPECT_EQ(&world.EnsureSubsystem<FastClock>(), &fast);
}
