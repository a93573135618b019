/*
 * Keeps the resource counts and turns a harvest into on-screen markers and carried pieces. A
 * harvest enters through the UpdateResourceCount that takes a position; for carried types it
 * raises stack events whose callback comes back through the overload taking a piece, then the
 * plain one, and ends in SetResourceAmount, where count and label change together. Other types go
 * straight to the plain overload. References left empty are looked up in Start, and some again on
 * use, because a harvest can arrive before Start has run.
 */
#include "game/resources/Inventory.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "game/core/CurrentWorld.h"
#include "game/core/GameMath.h"
#include "game/core/MissWarnings.h"
#include "game/core/PoolIndex.h"
#include "game/core/SceneNames.h"

namespace game {

void Inventory::Start() {
    if (!instance) instance = this;
    if (!pool) pool = ObjectPooler::GetInstance();
    // ICarriedStack is no eng::Object itself, so the cast finds the object behind the interface
    // for the reference to hold along with it.
    if (!stack)
        if (auto* s = gameObject().GetComponent<ICarriedStack>()) stack = {s, dynamic_cast<eng::Object*>(s)};
    if (!cam) cam = eng::Camera::main(world());
    if (!canvas) canvas = FindTagged(*this, tags::kCanvas);
    StartRoutine(CanShowCollectedUI());
}

eng::Routine Inventory::CanShowCollectedUI() {
    // The save's restore at start goes through the harvesting entry; it shows no markers.
    co_await eng::WaitSeconds{1};
    canShowCollectedUI = true;
}

void Inventory::SetResourceAmount(ResourceType resource, int32_t value) {
    if (!IsResourceType(resource)) return;
    ResourceRow& row = resources[IndexOf(resource)];
    row.count = value;
    // Only the text is clamped: a count of -3 shows "0", and adding 5 then gives 2, not 5.
    if (eng::Text* label = row.countText.get()) label->text = value < 0 ? "0" : std::to_string(value);
}

bool Inventory::IsFull() const {
    const ICarriedStack* s = stack.get();
    if (!s) return false;
    for (const StackData& slot : s->StackDatas())
        if (slot.IsEmpty) return false;
    return true;
}

ICarriedStack* Inventory::CarriedStack() {
    // The save restores the counts before the first activation, which fills `stack`.
    if (!stack)
        if (auto* s = gameObject().GetComponent<ICarriedStack>()) stack = {s, dynamic_cast<eng::Object*>(s)};
    return stack.get();
}

int32_t Inventory::FreeSlots() {
    const ICarriedStack* s = CarriedStack();
    if (!s) return 0;
    int32_t free = 0;
    for (const StackData& slot : s->StackDatas())
        if (slot.IsFree()) ++free;
    return free;
}

void Inventory::UpdateResourceCount(ResourceType resource, eng::Vec3 position, int32_t amount) {
    if (amount <= 0) return;
    if (!pool) pool = ObjectPooler::GetInstance();
    // Types that aren't carried skip the fullness test, so a full stack never holds back coins or
    // gems.
    if (!IsCarried(resource)) {
        ProcessCollectedResourceUIs(amount, position);
        UpdateResourceCount(resource, amount);
        return;
    }
    // This call must come before IsFull, which reads `stack` without looking for it; otherwise a
    // harvest before Start would take a full stack for one with room and show no notice.
    const bool carried = CarriedStack() != nullptr;
    if (IsFull()) {
        SpawnInventoryFullUI();
        return;
    }
    // Only as many units as there are free slots can land; the stack would drop the
    // rest one event at a time, and a hit of a high-level axe (or a restored count
    // of two billion) must cost the slots, not the units.
    // Without a stack of its own the inventory cannot tell the room, and whoever
    // listens decides.
    const int32_t landing = carried ? std::min(amount, FreeSlots()) : amount;
    // With 5 units and 2 free slots, two markers are asked for and two events raised. With no free
    // slot, landing is 0 and nothing happens.
    ProcessCollectedResourceUIs(landing, position);
    // A piece lands some time after this call returns, so the callback holds a Ref and checks it
    // on arrival instead of capturing `this`. Each landing counts 1, whatever the size of the
    // harvest.
    const StackArrival arrived = [self = eng::Ref<Inventory>(this), resource](eng::GameObject& piece,
                                                                              eng::Transform& parent) {
        if (Inventory* inventory = self.get()) inventory->UpdateResourceCount(resource, piece, parent, 1);
    };
    const eng::TemplateRef& piece = GetResourceTemplate(resource);
    // This local hides the member of the same name: it is the world's event, not the carried
    // stack.
    StackEvent& stack = DeliveryEvents::Of(world()).stack;
    for (int32_t i = 0; i < landing; ++i)
        stack.Raise(resource, piece, position, arrived);
}

void Inventory::UpdateResourceCount(ResourceType resource, int32_t amount) {
    // The sum avoids a plain +, because signed overflow is undefined in C++ and counts have no
    // upper bound of their own.
    if (IsResourceType(resource))
        SetResourceAmount(resource, SaturatingAdd(resources[IndexOf(resource)].count, amount));
}

void Inventory::UpdateResourceCount(ResourceType resource, eng::GameObject& piece, eng::Transform& parent,
                                    int32_t amount) {
    piece.transform.SetParent(&parent, true);
    UpdateResourceCount(resource, amount);
}

int32_t Inventory::GetResourceAmount(ResourceType resource) const {
    return IsResourceType(resource) ? resources[IndexOf(resource)].count : 0;
}

const eng::TemplateRef& Inventory::GetResourceTemplate(ResourceType resource) const {
    // The array has entries for carried types only, so the index of a coin or gem would run past
    // its end; Iron stands in for those.
    return pieceTemplates[IndexOf(IsCarried(resource) ? resource : ResourceType::Iron)];
}

std::string Inventory::GetResourceSprite(ResourceType type) const {
    return IsResourceType(type) ? resources[IndexOf(type)].image : std::string();
}

float Inventory::GetRandomFloat(float range) {
    eng::World* w = CurrentWorld();
    // Being static, this has no component to take a world from. Without a current world the offset
    // is 0, and GetRandomPointInSphere returns its centre unchanged.
    return w ? w->random.Range(-range, range) : 0.0f;
}

eng::Vec3 Inventory::GetRandomPointInSphere(eng::Vec3 pos, float range) {
    const float x = GetRandomFloat(range);
    const float y = GetRandomFloat(range);
    const float z = GetRandomFloat(range);
    return pos + eng::Vec3{x, y, z};
}

void Inventory::ProcessCollectedResourceUIs(int32_t amount, eng::Vec3 position) {
    if (!canShowCollectedUI) return;
    // A single marker appears exactly at the node; several are scattered so that they don't cover
    // one another.
    if (amount == 1) {
        SpawnCollectedResourceUI(position);
        return;
    }
    // The pool hands its copies round: past its size a marker only moves one that
    // is already out, so a large amount shows no more than the pool holds.
    if (ObjectPooler* p = pool.get())
        amount = std::min(amount, static_cast<int32_t>(p->LiveCount(pool_index::kCollectedMarker)));
    // For 50 coins and a pool of 10 live copies, 10 markers appear.
    for (int32_t i = 0; i < amount; ++i)
        SpawnCollectedResourceUI(GetRandomPointInSphere(position, 1));
}

eng::Tween Inventory::Float(eng::GameObject& go, eng::Vec3 worldPosition) {
    if (eng::GameObject* c = canvas.get()) go.transform.SetParent(&c->transform, true);
    // The scale is set after the parent change, since keeping the world pose under a scaled canvas
    // rewrites the local scale.
    go.transform.SetLocalScale({1, 1, 1});
    if (eng::Camera* camera = cam.get()) {
        const eng::Vec3 screen = camera->WorldToScreenPoint(worldPosition);
        if (auto* rect = go.GetComponent<eng::RectTransform>())
            rect->SetScreenPosition({screen.x, screen.y});
        else
            go.transform.SetPosition({screen.x, screen.y, go.transform.position().z});
    }
    // The target is read after placement, so the rise begins at the node's screen point: from y
    // 300 it ends at 500. Without a camera the object rises from wherever it already is.
    return eng::Tween::MoveY(go.transform, go.transform.position().y + kPopUpRise, kPopUpSeconds);
}

void Inventory::SpawnCollectedResourceUI(eng::Vec3 worldPosition) {
    if (!canvas) canvas = FindTagged(*this, tags::kCanvas);
    ObjectPooler* p = pool.get();
    if (!p) return;
    // The pool uses `*this` only to name the caller when it warns that the index isn't listed.
    eng::GameObject* marker =
        p->SpawnFromPool(pool_index::kCollectedMarker, worldPosition, eng::Quat::Identity(), *this);
    if (!marker) return;
    // Back under the pool when it has risen: the canvas belongs to the scene, and
    // a restart must not take the marker with it.
    Float(*marker, worldPosition).OnComplete([owner = eng::Ref<ObjectPooler>(p), marker] {
        if (ObjectPooler* o = owner.get())
            o->Return(*marker);
        else
            marker->SetActive(false);
    });
}

void Inventory::SpawnInventoryFullUI() {
    // Unlike the markers, this notice isn't pooled: each one is instantiated a unit above the
    // inventory's own position and destroyed when its rise ends. Without a template the harvest is
    // refused silently.
    if (!inventoryFullText) return;
    const eng::Vec3 p = transform().position() + eng::Vec3{0, 1, 0};
    eng::GameObject* popUp = eng::Instantiate(world(), inventoryFullText, p, eng::Quat::Identity());
    if (!popUp) return;
    Float(*popUp, p).OnComplete([popUp] { popUp->world().Destroy(popUp); });
}

void Inventory::Describe(eng::ClassBuilder<Inventory>& c) {
    // The names files and saves give each entry, in ResourceType order.
    using Names = std::array<const char*, kResourceTypeCount>;
    // A new resource type needs its name at the same position in each table of type Names.
    // std::array accepts too few initialisers and fills the rest with null pointers, so the
    // compiler won't report a forgotten one.
    static constexpr Names kCounts{"woodCount", "stoneCount", "ironCount", "coinCount", "gemCount"};
    static constexpr std::array<const char*, kCarriedTypeCount> kPieces{"woodTemplate", "stoneTemplate",
                                                                        "ironTemplate"};
    static constexpr Names kImages{"logImage", "stoneImage", "ironImage", "coinImage", "gemImage"};
    static constexpr Names kUIs{"logUI", "stoneUI", "ironUI", "coinUI", "gemUI"};
    static constexpr Names kTexts{"woodCountText", "stoneCountText", "ironCountText", "coinCountText", "gemCountText"};
    ENG_FIELDS(c, stack);
    // The accessor returns a reference, so the field can be written as well as read, and its
    // `auto&` parameter accepts const and non-const inventories alike.
    for (size_t i = 0; i < kResourceTypeCount; ++i)
        c.FieldAt(
            kCounts[i], [i](auto& inv) -> auto& { return inv.resources[i].count; });
    for (size_t i = 0; i < kCarriedTypeCount; ++i)
        c.FieldAt(
            kPieces[i], [i](auto& inv) -> auto& { return inv.pieceTemplates[i]; });
    for (size_t i = 0; i < kResourceTypeCount; ++i)
        c.FieldAt(
            kImages[i], [i](auto& inv) -> auto& { return inv.resources[i].image; });
    ENG_FIELDS(c, canvas, inventoryFullText);
    for (size_t i = 0; i < kResourceTypeCount; ++i)
        c.FieldAt(
            kUIs[i], [i](auto& inv) -> auto& { return inv.resources[i].ui; });
    for (size_t i = 0; i < kResourceTypeCount; ++i)
        c.FieldAt(
            kTexts[i], [i](auto& inv) -> auto& { return inv.resources[i].countText; });
    ENG_FIELDS(c, cam, pool, canShowCollectedUI);
    ENG_METHODS(c, SpawnInventoryFullUI);
}

}  // namespace game
