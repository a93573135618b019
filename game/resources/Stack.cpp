/*
 * Moves harvested pieces into and out of the slots of a pile, using tweens and coroutines. Two
 * lists hold the state: stackDatas says which piece has which slot, and flights_ tracks pieces
 * still being thrown or landing; a slot is claimed at launch, so a piece can be in both.
 * Collecting runs from DoStack through Land to Arrive, a builder delivery from BuilderDelivery
 * over two tween legs to KillTest, and a sale ends by destroying its pieces. Compaction can move
 * records while a tween or routine waits, so later steps look a piece up again instead of relying
 * on an earlier slot number.
 */
#include "game/resources/Stack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/core/IExportable.h"
#include "game/core/PoolIndex.h"
#include "game/player/Axe.h"
#include "game/player/Picaxe.h"

namespace game {

namespace {

constexpr eng::Vec3 kShakeStrength{180, 180, 180};
constexpr int kShakeVibrato = 2;
constexpr float kShakeRandomness = 90;

// The unit vector from `from` towards `to`; zero when they (nearly) meet.
eng::Vec3 Towards(eng::Vec3 from, eng::Vec3 to) {
    // Dividing by a length near zero would give a huge or undefined direction; with the zero
    // vector the callers simply add no push towards the target.
    const eng::Vec3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length < 0.00001f) return {};
    return d * (1 / length);
}

}  // namespace

void Stack::Awake() {
    if (!inventory) inventory = gameObject().GetComponent<Inventory>();
    if (!playerDir && transform().childCount() > 0) playerDir = &transform().GetChild(0)->gameObject();
    if (!picaxe) picaxe = gameObject().GetComponentInChildren<Picaxe>(true);
    if (!axe) axe = gameObject().GetComponentInChildren<Axe>(true);
    // CalculateStackPoints takes slot numbers modulo the column height, so a height of 0 would
    // divide by zero there. The clamp has to come before that call.
    if (maxVerticalStack < 1 || maxHorizontalStack < 1) {
        eng::Log::Error(gameObject().name + ": Stack needs at least one slot per column and one column, not " +
                        std::to_string(maxVerticalStack) + " x " + std::to_string(maxHorizontalStack));
        maxVerticalStack = std::max(maxVerticalStack, 1);
        maxHorizontalStack = std::max(maxHorizontalStack, 1);
    }
    // Passing false replaces stackDatas with fresh records, one per slot.
    CalculateStackPoints(false);
}

void Stack::Start() { StartRoutine(AllowParticles()); }

eng::Routine Stack::AllowParticles() {
    // Levels the save restores at start show no effect.
    co_await eng::WaitSeconds{kParticleDelay};
    canPlayParticles = true;
}

void Stack::OnEnable() {
    if (!pool) pool = ObjectPooler::GetInstance();
    cam = eng::Camera::main(world());
    // A world torn down disables nothing: the listeners hold the stack weakly.
    DeliveryEvents& events = DeliveryEvents::Of(world());
    // Both ids are kept so that OnDisable can remove exactly these listeners; otherwise a stack
    // enabled again would handle each event twice.
    stackId_ = events.stack.Add([self = eng::Ref<Stack>(this)](ResourceType resource, const eng::TemplateRef& piece,
                                                               eng::Vec3 position, const StackArrival& arrived) {
        if (Stack* s = self.get()) s->DoStack(resource, piece, position, arrived);
    });
    exportId_ =
        events.delivery.Add([self = eng::Ref<Stack>(this)](eng::Vec3 target, const std::vector<BuilderData>& datas,
                                                           const ExportArrival& arrived) {
            if (Stack* s = self.get()) s->DoExport(target, datas, arrived);
        });
}

void Stack::OnDisable() {
    DeliveryEvents& events = DeliveryEvents::Of(world());
    events.stack.Remove(stackId_);
    events.delivery.Remove(exportId_);
}

// ------------------------------------------------------------------ levels

void Stack::SetLevel(int32_t value) {
    Tool::SetLevel(value);
    RearrangeStacks();
    // Read before the layout changes, because the loop below appends only the difference: going
    // from 10 x 2 to level 1's 15 x 2 adds ten records, 20 to 29, and leaves the first twenty as
    // they are.
    const int32_t old = Capacity();
    // Past the last layout the capacity stays at the top one; a saved level from
    // a build that sold more must still get it, or the carried pieces would not fit.
    if (value >= 1) {
        // Level 5 gives min(5, 4) - 1 = 3, the 20 x 3 entry. Level 0 skips this block and keeps
        // the current layout.
        const Size& size = kLevelSizes[std::min(value, kTopLevel) - 1];
        maxVerticalStack = size.vertical;
        maxHorizontalStack = size.horizontal;
    }
    for (int32_t i = old; i < Capacity(); ++i)
        stackDatas.emplace_back();
    // Passing true keeps the records and recomputes only the points. RepositionStacks must follow,
    // because a new column height shifts existing slots: slot 10 opens the second column at height
    // 10 but belongs to the first at height 15.
    CalculateStackPoints(true);
    RearrangeStacks();
    RepositionStacks();
}

void Stack::CalculateStackPoints(bool upgrade) {
    const int32_t n = Capacity();
    stackPoints.assign(static_cast<size_t>(n), eng::Vec3{});
    if (!upgrade) stackDatas.assign(static_cast<size_t>(n), StackData{});
    // Columns of maxVerticalStack slots stand one behind the other, 0.5 apart; in a
    // column the slots sit in pairs side by side, each pair 0.5 above the last.
    // The pairing follows the slot number, not the place in the column, so an odd
    // column height starts the next column with a single, lower slot.
    float x = -0.5f, y = -1, z = -0.85f;
    // Traced at height 15: slots 0 and 1 sit at y -0.5 with x -0.5 and 0.5, and slot 2 at y 0.
    // Slot 15 resets to z -1.85 and, being odd, gets no rise, so it stays at y -1.
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(stackDatas.size()); ++i) {
        if (i % maxVerticalStack == 0) {
            z -= 0.5f;
            y = -1;
            x = -0.5f;
        }
        if (i % 2 == 0) y += 0.5f;
        stackPoints[static_cast<size_t>(i)] = {x, y, z};
        x = -x;
    }
}

// Closes the gaps so that N pieces fill slots 0 to N - 1. With pieces in 0, 2 and 5, N is 3, slot
// 1 is the one hole, and it takes the piece of slot 5.
void Stack::RearrangeStacks() {
    std::vector<int32_t> occupied;
    for (size_t i = 0; i < stackDatas.size(); ++i)
        if (!stackDatas[i].IsEmpty) occupied.push_back(static_cast<int32_t>(i));
    std::reverse(occupied.begin(), occupied.end());
    // The holes among the lowest N slots take the pieces of the highest slots.
    size_t k = 0;
    for (size_t i = 0; i < occupied.size() && i < stackDatas.size(); ++i) {
        if (!stackDatas[i].IsEmpty) continue;
        // There are as many holes below N as pieces at or above it, and occupied lists the highest
        // slots first, so the holes run out before k reaches a piece that should stay.
        StackData& from = stackDatas[static_cast<size_t>(occupied[k++])];
        // Copied out because SetEmpty clears the source record while the move below still needs
        // the piece.
        eng::Ref<eng::GameObject> piece = from.Obj;
        stackDatas[i].Set(static_cast<int32_t>(i), piece, from.Type, false);
        from.SetEmpty();
        if (eng::GameObject* p = piece.get()) MoveToSlot(*p, static_cast<int32_t>(i), importDuration);
    }
}

void Stack::RepositionStacks() {
    for (const StackData& slot : stackDatas)
        if (eng::GameObject* p = slot.Obj.get()) MoveToSlot(*p, slot.index, kRepositionSeconds);
}

void Stack::PlayUpgradeParticle() {
    if (!canPlayParticles) return;
    if (psUpgrade) eng::Instantiate(world(), psUpgrade, transform().position(), eng::Quat::Identity(), &transform());
    if (goEmojis.empty()) return;
    const int pick = world().random.Range(0, static_cast<int>(goEmojis.size()) - 1);
    eng::Ref<eng::GameObject> emoji = goEmojis[static_cast<size_t>(pick)];
    if (!emoji) return;
    emoji->SetActive(true);
    StartRoutine(ShowEmoji(emoji));
}

eng::Routine Stack::ShowEmoji(eng::Ref<eng::GameObject> emoji) {
    // The reference is weak, so an emoji destroyed during the wait is skipped.
    co_await eng::WaitSeconds{kEmojiSeconds};
    if (eng::GameObject* e = emoji.get()) e->SetActive(false);
}

ToolData Stack::GetToolData() { return ToolData(picaxe, axe, eng::Ref<Stack>(this)); }

// ------------------------------------------------------------------ collecting

void Stack::DoStack(ResourceType, const eng::TemplateRef& piece, eng::Vec3 position, const StackArrival& arrived) {
    // A unit turned away here or by a full pile makes no piece, and its arrived callback is never
    // called.
    if (!canStack) return;
    const auto free = std::find_if(stackDatas.begin(), stackDatas.end(), [](const StackData& s) { return s.IsFree(); });
    const auto slot = static_cast<int32_t>(free - stackDatas.begin());
    // With nothing free, find_if returns end and slot equals the list's size. The second test
    // keeps pieces out of records beyond the current layout.
    if (free == stackDatas.end() || slot >= Capacity()) return;
    eng::GameObject* copy = eng::Instantiate(world(), piece, position, eng::Quat::Identity());
    if (!copy) return;
    // The shake spans both legs of the flight: 2 * 0.25 = 0.5 s with the default duration.
    eng::Tween::ShakeRotation(copy->transform, 2 * importDuration, kShakeStrength, kShakeVibrato, kShakeRandomness,
                              true);
    // Without an ExportResource the piece still flies and counts, but holds no
    // slot: the next unit takes the same one.
    if (const auto* exportable = copy->GetComponent<IExportable>())
        free->Set(slot, copy, exportable->GetResourceType(), false);

    // A flight whose piece was destroyed can no longer be found by FlightOf, so Arrive would never
    // remove it; such entries are swept out here.
    std::erase_if(flights_, [](const Flight& f) { return !f.piece; });
    const float sideways = world().random.InsideUnitCircle().x;
    const eng::Vec3 f = Facing();
    // Ten units along the facing plus up to three to either side. The sideways part follows the
    // world's X axis, whichever way the character faces.
    const eng::Vec3 to = position + eng::Vec3{3 * sideways + 10 * f.x, 10 * f.y, 10 * f.z};
    eng::Tween leg =
        eng::Tween::Move(copy->transform, to, importDuration).OnComplete([this, copy] { Land(*copy); }).LinkTo(*this);
    // Land and Arrive look the piece up in this list and do nothing when it is missing, which is
    // how Forget cancels a flight.
    flights_.push_back({copy, leg, arrived, slot, false});
}

void Stack::Land(eng::GameObject& piece) {
    Flight* flight = FlightOf(piece);
    if (!flight) return;
    // The parent changes before the second leg starts, because slot points are local to it and
    // LocalMove works in the parent's space.
    piece.transform.SetParent(&Parent(), true);
    piece.transform.SetLocalScale({1, 1, 1});
    flight->landing = true;
    // The slot its record is in now: compaction may have moved it since launch.
    const int32_t slot = SlotOf(piece, flight->launchSlot);
    // A slot without a point keeps the piece where it is, but the leg still runs, so Arrive is
    // reached and the unit is reported.
    const eng::Vec3 point = slot < static_cast<int32_t>(stackPoints.size()) ? stackPoints[static_cast<size_t>(slot)]
                                                                            : piece.transform.localPosition();
    flight->leg = eng::Tween::LocalMove(piece.transform, point, importDuration)
                      .OnComplete([this, p = &piece] { Arrive(*p); })
                      .LinkTo(*this);
}

void Stack::Arrive(eng::GameObject& piece) {
    Flight* flight = FlightOf(piece);
    if (!flight) return;
    // The callback is moved out and the entry erased before the call. Erasing invalidates flight,
    // and a callback that comes back into the stack then finds this flight already finished.
    const StackArrival arrived = std::move(flight->arrived);
    flights_.erase(flights_.begin() + (flight - flights_.data()));
    if (arrived) arrived(piece, Parent());
}

void Stack::MoveToSlot(eng::GameObject& piece, int32_t slot, float seconds) {
    if (slot < 0 || slot >= static_cast<int32_t>(stackPoints.size())) return;
    const eng::Vec3 point = stackPoints[static_cast<size_t>(slot)];
    if (Flight* flight = FlightOf(piece)) {
        if (!flight->landing) return;  // it reads its slot when it lands
        // The replacement leg carries Arrive as well, so redirecting a landing piece does not lose
        // its unit.
        flight->leg.Kill();
        flight->leg = eng::Tween::LocalMove(piece.transform, point, seconds)
                          .OnComplete([this, p = &piece] { Arrive(*p); })
                          .LinkTo(*this);
        return;
    }
    // Older tweens end first, or two glides would pull the piece towards different slots.
    eng::Tween::KillAll(piece.transform);
    eng::Tween::LocalMove(piece.transform, point, seconds);
}

void Stack::Forget(const eng::GameObject& piece) {
    if (Flight* flight = FlightOf(piece)) flights_.erase(flights_.begin() + (flight - flights_.data()));
}

// The result points into flights_, so it is valid only until an entry is added or erased. A
// destroyed piece reads as null and matches nothing.
Stack::Flight* Stack::FlightOf(const eng::GameObject& piece) {
    for (Flight& f : flights_)
        if (f.piece.get() == &piece) return &f;
    return nullptr;
}

// Tries the hint first, then scans the pile. When no slot holds the piece it returns the hint
// unchanged, not -1, so a caller that must be sure has to compare the record's Obj itself, as
// LaunchPiece and SaleDelivery do.
int32_t Stack::SlotOf(const eng::GameObject& piece, int32_t hint) const {
    const auto at = [&](int32_t i) { return stackDatas[static_cast<size_t>(i)].Obj.get() == &piece; };
    if (hint >= 0 && hint < static_cast<int32_t>(stackDatas.size()) && at(hint)) return hint;
    for (int32_t i = 0; i < static_cast<int32_t>(stackDatas.size()); ++i)
        if (at(i)) return i;
    return hint;
}

eng::Transform& Stack::Parent() {
    eng::GameObject* p = stackPointParent.get();
    return p ? p->transform : transform();
}

eng::Vec3 Stack::Facing() const {
    const eng::GameObject* dir = playerDir.get();
    return dir ? dir->transform.forward() : transform().forward();
}

Inventory* Stack::FindInventory() {
    if (!inventory) inventory = gameObject().GetComponent<Inventory>();
    return inventory.get();
}

// ------------------------------------------------------------------ delivering

void Stack::DoExport(eng::Vec3 target, const std::vector<BuilderData>& datas, const ExportArrival& arrived) {
    // The serial rises as the new routine starts, so a delivery still running is no longer the
    // latest and stops writing rCount and exportDatas.
    StartRoutine(BuilderDelivery(target, datas, arrived, ++deliveries_));
}

void Stack::DoExport(eng::Vec3 target, ExportData exportData) {
    StartRoutine(SaleDelivery(target, std::move(exportData.stackDatas)));
}

// The arguments are taken by value because the coroutine outlives the call that starts it;
// references to the caller's data could dangle after the first wait.
eng::Routine Stack::BuilderDelivery(eng::Vec3 target, std::vector<BuilderData> datas, ExportArrival arrived,
                                    uint32_t serial) {
    // This delivery's lists; the fields only mirror the latest delivery.
    std::vector<ExportData> lists(datas.size());
    const auto latest = [this, serial] { return serial == deliveries_; };
    if (latest()) exportDatas = lists;
    for (size_t i = 0; i < datas.size(); ++i) {
        const BuilderData& d = datas[i];
        if (d.importedCount >= d.requiredCount) continue;
        const int32_t needed = d.requiredCount - d.importedCount;
        if (latest()) rCount = needed;
        if (!IsCurrency(d.Type)) {
            for (const StackData& slot : stackDatas)
                if (!slot.IsEmpty && slot.Type == d.Type) lists[i].stackDatas.push_back(slot);
            // The check also protects the index: a newer delivery may have resized exportDatas to
            // its own number of entries.
            if (latest()) exportDatas[i] = lists[i];
            // With 10 required, 4 imported and 3 matching pieces, needed is 6 and n is 3. The list
            // holds copies, so compaction during the waits does not disturb this loop. A piece
            // that LaunchPiece skips costs no gap and is not replaced by another.
            const size_t n = std::min(static_cast<size_t>(needed), lists[i].stackDatas.size());
            for (size_t a = 0; a < n; ++a)
                if (LaunchPiece(lists[i].stackDatas[a], target, arrived)) co_await eng::WaitSeconds{kLaunchGap};
            continue;
        }
        Inventory* inv = FindInventory();
        // Currency is limited by the inventory's count rather than by slots. The count is read
        // once per entry, before its icons start to leave.
        const int32_t available = inv ? inv->GetResourceAmount(d.Type) : 0;
        if (available <= 0) continue;
        const int32_t n = std::min(needed, available);
        for (int32_t a = 0; a < n; ++a) {
            LaunchIcon(d.Type, target, arrived);
            co_await eng::WaitSeconds{kLaunchGap};
        }
    }
    // Launching leaves holes in the pile; they are closed in one pass, one leg's time after the
    // last launch.
    co_await eng::WaitSeconds{exportDuration};
    RearrangeStacks();
}

bool Stack::LaunchPiece(const StackData& listed, eng::Vec3 target, const ExportArrival& arrived) {
    eng::GameObject* obj = listed.Obj.get();
    if (!obj) return false;
    const int32_t s = SlotOf(*obj, listed.index);
    if (s < 0 || s >= static_cast<int32_t>(stackDatas.size()) || stackDatas[static_cast<size_t>(s)].Obj.get() != obj)
        return false;  // another delivery sent it
    StackData& slot = stackDatas[static_cast<size_t>(s)];
    // Taken before SetEmpty, because KillTest still needs the type when the piece arrives two legs
    // later.
    const StackData record(0, slot.Obj, slot.Type, slot.IsEmpty);
    slot.SetEmpty();
    // Old tweens must end before Scatter and the shake begin, since KillAll would stop those too.
    // Forget then drops the collecting flight, if there is one.
    eng::Tween::KillAll(obj->transform);
    Forget(*obj);
    // Detached from the pile so that the character's movement no longer carries the piece along.
    obj->transform.SetParent(nullptr, true);
    Scatter(*obj, target).OnComplete([this, record, target, arrived] {
        // Wood is only a filler: with isLootable false, KillTest goes by record.Type.
        MoveToFinalExportPosition(0, record, ResourceType::Wood, target, false, arrived);
    });
    eng::Tween::ShakeRotation(obj->transform, 2 * exportDuration, kShakeStrength, kShakeVibrato, kShakeRandomness,
                              true);
    return true;
}

eng::Tween Stack::Scatter(eng::GameObject& piece, eng::Vec3 target) {
    const float sideways = world().random.InsideUnitCircle().x;
    const eng::GameObject* dir = playerDir.get();
    const eng::Vec3 from = dir ? dir->transform.position() : transform().position();
    // The push is aimed from the character, not from the piece. With the character standing on the
    // target it is zero, and only the sideways scatter remains.
    const eng::Vec3 to = piece.transform.position() + eng::Vec3{10 * sideways, 0, 0} + Towards(from, target) * 5;
    return eng::Tween::Move(piece.transform, to, exportDuration).LinkTo(*this);
}

void Stack::MoveToFinalExportPosition(int32_t, const StackData& record, ResourceType lootableType, eng::Vec3 target,
                                      bool isLootable, const ExportArrival& arrived) {
    eng::GameObject* piece = record.Obj.get();
    // A piece destroyed between the legs ends the chain here: no count changes and the zone's
    // callback is not called.
    if (!piece) return;
    eng::Tween::Move(piece->transform, target, exportDuration)
        .OnComplete(
            [this, record, isLootable, lootableType, arrived] { KillTest(record, isLootable, lootableType, arrived); })
        .LinkTo(*this);
}

bool Stack::LaunchIcon(ResourceType type, eng::Vec3 target, const ExportArrival& arrived) {
    if (!pool) pool = ObjectPooler::GetInstance();
    ObjectPooler* p = pool.get();
    eng::GameObject* anchor = currencyUI[CurrencyIndexOf(type)].get();
    if (!p || !anchor) return false;
    eng::GameObject* icon =
        p->SpawnFromPool(pool_index::IconOf(type), anchor->transform.position(), eng::Quat::Identity(), *this);
    if (!icon) return false;
    if (eng::GameObject* c = canvas.get()) icon->transform.SetParent(&c->transform, true);
    icon->transform.SetLocalScale({1, 1, 1});
    // The punch below lasts two legs, but the icon goes back to the pool after one, so a reused
    // icon may still carry a tween from its last trip.
    eng::Tween::KillAll(icon->transform);
    const eng::Vec2 burst = world().random.InsideUnitCircle();
    const eng::Vec3 start = icon->transform.position();
    const eng::Vec3 to = start + eng::Vec3{100 * burst.x, 100 * burst.y, 0} + Towards(start, target) * 5;
    eng::Tween::Move(icon->transform, to, exportDuration)
        .OnComplete([this, icon, type, target, arrived] {
            eng::Tween::PunchScale(icon->transform, defaultCoinScale * 1.1f, 2 * exportDuration, 1, 1);
            const eng::Camera* camera = cam.get();
            // Converted when the second leg starts, so it uses the camera's view at that moment;
            // camera movement after that does not bend the leg. Without a camera the target is
            // used as it is.
            const eng::Vec3 screen = camera ? camera->WorldToScreenPoint(target) : target;
            eng::Tween::Move(icon->transform, screen, exportDuration)
                .SetEase(eng::Ease::OutSine)
                .OnComplete([this, icon, type, arrived] {
                    // Taken off the canvas and given its stored scale before it goes back, so the
                    // pool does not receive it as the canvas's child.
                    icon->transform.SetParent(nullptr, true);
                    icon->transform.SetLocalScale(defaultCoinScale);
                    if (ObjectPooler* owner = pool.get())
                        owner->Return(*icon);
                    else
                        icon->SetActive(false);
                    KillTest(StackData{}, true, type, arrived);
                })
                .LinkTo(*this);
        })
        .LinkTo(*this);
    return true;
}

void Stack::KillTest(const StackData& record, bool isLootable, ResourceType lootableType,
                     const ExportArrival& arrived) {
    // Settles one delivered unit. The count drops before the callback runs, so a callback that
    // reads the inventory already sees the new number.
    Inventory* inv = Inventory::instance ? Inventory::instance.get() : FindInventory();
    if (isLootable) {
        if (inv) inv->UpdateResourceCount(lootableType, -1);
        if (arrived) arrived(true, StackData{}, lootableType);
        return;
    }
    if (inv) inv->UpdateResourceCount(record.Type, -1);
    if (arrived) arrived(false, record, ResourceType::Wood);
}

eng::Routine Stack::SaleDelivery(eng::Vec3 target, std::vector<StackData> records) {
    std::vector<eng::Ref<eng::GameObject>> pieces;
    // The slots are emptied in one go before the first wait, so a builder delivery or a compaction
    // running between the launches no longer finds these pieces in the pile.
    for (const StackData& listed : records) {
        eng::GameObject* obj = listed.Obj.get();
        if (!obj) continue;
        const int32_t s = SlotOf(*obj, listed.index);
        if (s >= 0 && s < static_cast<int32_t>(stackDatas.size()) &&
            stackDatas[static_cast<size_t>(s)].Obj.get() == obj)
            stackDatas[static_cast<size_t>(s)].SetEmpty();
        pieces.emplace_back(obj);
    }
    for (const eng::Ref<eng::GameObject>& ref : pieces) {
        eng::GameObject* piece = ref.get();
        // Pieces are held weakly, since one may be destroyed during the gaps between launches; the
        // later legs check again for the same reason.
        if (!piece) continue;
        piece->transform.SetParent(nullptr, true);
        Scatter(*piece, target).OnComplete([this, ref, target] {
            eng::GameObject* p = ref.get();
            if (!p) return;
            eng::Tween::Move(p->transform, target, exportDuration)
                .OnComplete([ref] {
                    if (eng::GameObject* gone = ref.get()) gone->world().Destroy(gone);
                })
                .LinkTo(*this);
        });
        eng::Tween::ShakeRotation(piece->transform, 2 * exportDuration, kShakeStrength, kShakeVibrato, kShakeRandomness,
                                  true);
        co_await eng::WaitSeconds{kLaunchGap};
    }
    co_await eng::WaitSeconds{exportDuration};
    RearrangeStacks();
}

// Walks down from the highest slot and returns copies, so later changes to the pile do not show in
// them. With matches in slots 1, 4 and 7, an amount of 2 gives 7 and 4; zero or less gives an
// empty list.
std::vector<StackData> Stack::GetStacksByType(ResourceType type, int32_t amount) const {
    std::vector<StackData> out;
    for (auto it = stackDatas.rbegin(); it != stackDatas.rend() && static_cast<int32_t>(out.size()) < amount; ++it)
        if (!it->IsEmpty && it->Type == type) out.push_back(*it);
    return out;
}

void Stack::Describe(eng::ClassBuilder<Stack>& c) {
    c.Inherits<Tool>();
    ENG_FIELDS(c, maxVerticalStack, maxHorizontalStack, importDuration, exportDuration, canStack, stackPoint,
               stackPointParent, playerDir, goEmojis, inventory, stackDatas, stackPoints, picaxe, axe, pool);
    // The names files give the anchors, by CurrencyIndexOf.
    static constexpr std::array<const char*, kCurrencyTypeCount> kAnchors{"coinUI", "gemUI"};
    // Name i is bound to array element i, so kAnchors must keep the order of CurrencyIndexOf. If
    // kCurrencyTypeCount grew without a new name, the extra entry would be a null pointer.
    for (size_t i = 0; i < kCurrencyTypeCount; ++i)
        c.FieldAt(
            kAnchors[i], [i](auto& s) -> auto& { return s.currencyUI[i]; });
    ENG_FIELDS(c, canvas, defaultCoinScale, stackCapacities, cam, psUpgrade, canPlayParticles, rCount, exportDatas);
    ENG_METHODS(c, RearrangeStacks, RepositionStacks, PlayUpgradeParticle);
}

}  // namespace game
