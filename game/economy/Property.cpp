/*
 * Moves a structure from one level's building to another's. On a rise SetLevel hides the old
 * building and raises the save point; for a level above 0 it then looks up the new one through
 * BuildingAt and starts a tween whose end calls ReturnToNormalScale. The panel to hide at the last
 * level is found by searching the transforms below this object.
 */
#include "game/economy/Property.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tween.h"
#include "game/core/SavePoints.h"
#include "game/economy/Builder.h"
#include "game/economy/BuilderUIGrid.h"

namespace game {

namespace {

// Depth first: a child is checked before its own descendants, and the first match wins. The object
// of `t` itself is not checked.
Builder* FindBuilderBelow(eng::Transform& t) {
    for (int i = 0; i < t.childCount(); ++i) {
        eng::GameObject& child = t.GetChild(i)->gameObject();
        if (Builder* b = child.GetComponent<Builder>()) return b;
        if (Builder* b = FindBuilderBelow(child.transform)) return b;
    }
    return nullptr;
}

}  // namespace

void Property::SetLevel(int32_t value) {
    if (MaxedOut()) {
        eng::Log::Info("Level maxed out!");
        return;
    }
    const bool rises = level < value;
    if (rises)
        if (eng::GameObject* old = BuildingAt(level)) old->SetActive(false);
    // The old building is looked up by the old level, so it is hidden before this line; the save
    // point comes after, so a listener that reads the level gets the new one.
    level = value;
    // A finished building is never lost to a crash.
    if (rises) SavePoints::Of(world()).savePoint.Raise();
    if (value <= 0) return;
    if (value == LastLevel()) {
        Builder* builder = FindBuilderBelow(transform());
        if (BuilderUIGrid* panel = builder ? builder->Panel() : nullptr)
            panel->Toggle(false);
        else
            eng::Log::Warning("No construction panel to hide at the last level  " + gameObject().name);
    }
    if (eng::GameObject* solid = goCollider.get()) solid->SetActive(true);
    eng::GameObject* obj = BuildingAt(level);
    if (!obj) {
        eng::Log::Info(std::to_string(value));
        eng::Log::Error("No building for level " + std::to_string(value) + "  " + gameObject().name);
        return;
    }
    obj->SetActive(true);
    obj->transform.SetLocalScale({0, 0, 0});
    eng::Ref<eng::GameObject> shown(obj);
    eng::Tween::Scale(obj->transform, kPopScale, kPopSeconds)
        .OnComplete([this, shown] {
            if (eng::GameObject* o = shown.get()) ReturnToNormalScale(*o);
        })
        .LinkTo(*this);
    if (psBuild)
        eng::Instantiate(world(), psBuild, obj->transform.position() + eng::Vec3{0, kEffectHeight, 0}, eng::Quat{});
}

// Null for a level outside the list or an entry without an object. The negative test comes first
// because the cast would turn -1 into a huge index.
eng::GameObject* Property::BuildingAt(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= buildings.size()) return nullptr;
    return buildings[static_cast<size_t>(i)].get();
}

void Property::ReturnToNormalScale(eng::GameObject& obj) { eng::Tween::Scale(obj.transform, 1.0f, kPopSeconds); }

void Property::Describe(eng::ClassBuilder<Property>& c) {
    ENG_FIELDS(c, psBuild, goCollider, buildings, index, level);
    c.Property<int32_t>("Level", &Property::Level, &Property::SetLevel);
}

}  // namespace game
