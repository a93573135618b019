/*
 * Supplies the component classes, an enum, a record and an interface that scene tests load, copy
 * and call by name. RegisterTestClasses ties the C++ members to the names used in scene text, so a
 * member has to be listed there before the registry can reach it. Plain data sits in Shop,
 * references and an event in Link, callable methods in Receiver, while Damageable and Wall cover
 * inherited members and a property behind a getter and setter.
 */
#pragma once
// Small components that cover every kind of field and bindable method.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace scenetest {

enum class Resource { Wood, Stone, Gold };

struct WaveEntry {
    std::string enemy;
    int count = 1;
    float delay = 0;
    Resource drop = Resource::Wood;
};

// An interface a component may implement; fields may refer to it.
class Hittable {
public:
    virtual ~Hittable() = default;
    virtual void Hit() = 0;
};

// Holds values alone, from simple numbers to maps keyed by an enum or a string, a list of records
// and a list of lists. The defaults differ from zero in places, so a field missing from the text
// can be told from one that was cleared.
class Shop : public eng::Component {
public:
    bool open = false;
    int level = 1;
    float price = 2.5f;
    std::string title = "Shop";
    Resource currency = Resource::Wood;
    eng::Vec2 size{1, 1};
    eng::Vec3 offset;
    eng::Quat facing;
    eng::Color tint;
    std::vector<int> counts;
    eng::OrderedMap<Resource, int> prices;
    eng::OrderedMap<std::string, float> weights;
    std::vector<WaveEntry> waves;
    std::vector<std::vector<int>> grid;
};

class Link : public eng::Component {
public:
    eng::Ref<eng::GameObject> target;
    eng::Ref<Shop> shop;
    // Refers to an interface that is not itself a component, so the target has to be found by what
    // a component implements and not by its registered class.
    eng::Ref<Hittable> hittable;
    std::vector<eng::Ref<eng::GameObject>> stops;
    eng::TemplateRef spawn;
    eng::Event onClick;
    // Not registered as a field, so its value comes from this object's own Awake and not from
    // scene text.
    bool wiredAtAwake = false;
    void Awake() override { wiredAtAwake = static_cast<bool>(target); }
};

// Every method appends its name, and its argument if it has one, to calls, so a test can check
// which method ran, in what order and with which converted value.
class Receiver : public eng::Component {
public:
    int count = 0;
    std::vector<std::string> calls;
    void Ping() { calls.push_back("Ping"); }
    void SetOpen(bool v) { calls.push_back(std::string("SetOpen ") + (v ? "true" : "false")); }
    int Add(int v) {
        count += v;
        calls.push_back("Add " + std::to_string(v));
        return count;
    }
    // std::to_string writes a float with six decimals, so Scale(1.5f) is noted as "Scale
    // 1.500000".
    void Scale(float v) { calls.push_back("Scale " + std::to_string(v)); }
    void Say(const std::string& v) { calls.push_back("Say " + v); }
    // Notes the number and not the name: Resource::Gold gives "Pick 2".
    void Pick(Resource r) { calls.push_back("Pick " + std::to_string(static_cast<int>(r))); }
};

// A base registered on its own, so that its fields and methods come with every subclass.
class Damageable : public eng::Component, public Hittable {
public:
    int health = 3;
    void Hit() override { --health; }
};

class Wall : public Damageable {
public:
    float height = 2;
    float thickness() const { return thickness_; }
    // Negative input is held at 0, so setting -2 reads back as 0. A test can tell by this that the
    // registry goes through the setter and does not write the member directly.
    void SetThickness(float t) { thickness_ = t < 0 ? 0 : t; }

private:
    float thickness_ = 1;
};

inline void RegisterTestClasses(eng::ComponentRegistry& reg) {
    // The numbers must match the order of the enumerators in Resource, which count up from 0.
    reg.Enum<Resource>("Resource", {{"Wood", 0}, {"Stone", 1}, {"Gold", 2}});
    reg.Record<WaveEntry>("WaveEntry")
        .Field("enemy", &WaveEntry::enemy)
        .Field("count", &WaveEntry::count)
        .Field("delay", &WaveEntry::delay)
        .Field("drop", &WaveEntry::drop);
    reg.Class<Shop>("Shop")
        .Field("open", &Shop::open)
        .Field("level", &Shop::level)
        .Field("price", &Shop::price)
        .Field("title", &Shop::title)
        .Field("currency", &Shop::currency)
        .Field("size", &Shop::size)
        .Field("offset", &Shop::offset)
        .Field("facing", &Shop::facing)
        .Field("tint", &Shop::tint)
        .Field("counts", &Shop::counts)
        .Field("prices", &Shop::prices)
        .Field("weights", &Shop::weights)
        .Field("waves", &Shop::waves)
        .Field("grid", &Shop::grid);
    reg.Class<Link>("Link")
        .Field("target", &Link::target)
        .Field("shop", &Link::shop)
        .Field("hittable", &Link::hittable)
        .Field("stops", &Link::stops)
        .Field("spawn", &Link::spawn)
        .Field("onClick", &Link::onClick);
    reg.Class<Receiver>("Receiver")
        .Field("count", &Receiver::count)
        .Method("Ping", &Receiver::Ping)
        .Method("SetOpen", &Receiver::SetOpen)
        .Method("Add", &Receiver::Add)
        .Method("Scale", &Receiver::Scale)
        .Method("Say", &Receiver::Say)
        .Method("Pick", &Receiver::Pick);
    reg.Class<Damageable>("Damageable").Field("health", &Damageable::health).Method("Hit", &Damageable::Hit);
    // Wall lists just its own members; health and Hit come through Inherits. Since thickness_ is
    // private, it is registered as a property through its two accessors.
    reg.Class<Wall>("Wall")
        .Inherits<Damageable>()
        .Field("height", &Wall::height)
        .Property<float>("thickness", &Wall::thickness, &Wall::SetThickness);
}

}  // namespace scenetest
