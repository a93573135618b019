/*
 * Carries out what a component needs from its memory pool, object and world: allocation, class
 * numbers, enabling and timed calls. Routines and invokes share the world's scheduler but are
 * marked apart, so that cancelling one kind leaves the other running. Nearly everything here goes
 * through gameObject_, which is set when the component is added to an object, so a constructor
 * must not call it.
 */
#include "engine/core/Component.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SmallPool.h"
#include "engine/core/World.h"

namespace eng {

Component::~Component() = default;

void* Component::operator new(std::size_t size) { return SmallPool::Allocate(size); }

// The destructor is virtual, so the size passed here is that of the most derived class and matches
// the one allocated.
void Component::operator delete(void* p, std::size_t size) noexcept { SmallPool::Free(p, size); }

uint32_t Component::ClassIdOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> ids;
    // The size is read before the insertion, so the first class gets 1 and 0 stays free to mean
    // "not known".
    auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<uint32_t>(ids.size() + 1));
    return it->second;
}

int8_t Component::LearnIsA(uint32_t what, bool is) {
    if (classId_ == 0) classId_ = ClassIdOf(typeid(*this));
    if (isA_.size() <= classId_) isA_.resize(classId_ + 1);
    auto& row = isA_[classId_];
    // New entries start at 0, "not known": growing a row from 3 to 6 for class 5 leaves 3 and 4
    // still to be asked.
    if (row.size() <= what) row.resize(what + 1, 0);
    row[what] = is ? 1 : -1;
    return row[what];
}

Transform& Component::transform() const { return gameObject_->transform; }
World& Component::world() const { return gameObject_->world(); }
const Time& Component::time() const { return gameObject_->world().time; }
const std::string& Component::name() const { return gameObject_->name; }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    world().OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && enableCalled_ && gameObject_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    // Stricter than the invokes below, which are also accepted on an inactive object and refused
    // only once destruction is requested.
    if (!gameObject_->activeInHierarchy() || destroyRequested_) {
        Log::Warning("Routine not started: " + gameObject_->path() + " is inactive");
        return {};
    }
    return world().scheduler.Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { world().scheduler.Stop(handle); }

void Component::StopAllRoutines() { world().scheduler.StopAllOf(this, Scheduler::StopWhich::Routines); }

namespace {
// Keeps to its schedule (delay, delay + rate, ...) however the frames fall.
Routine RepeatingCall(std::function<void()> fn, double first, float rate, bool repeat) {
    double due = first;
    co_await WaitUntilTime{due};
    fn();
    while (repeat) {
        // Counted from the last due time, not from now: a first call at 2 with rate 0.5 is
        // followed by 2.5 and 3, even if the first ran in a frame at 2.1.
        due += rate;
        co_await WaitUntilTime{due};
        fn();
    }
}
}  // namespace

void Component::InvokeRepeating(std::function<void()> fn, float delay, float rate) {
    if (destroyRequested_) return;
    if (rate <= 0) rate = time().fixedDeltaTime;  // a zero rate would call it endlessly within one frame
    world().scheduler.Start(this, RepeatingCall(std::move(fn), time().timeExact + delay, rate, true), true);
}

void Component::Invoke(std::function<void()> fn, float delay) {
    if (destroyRequested_) return;
    // The rate of 0 is never used, as the routine ends after its single call.
    world().scheduler.Start(this, RepeatingCall(std::move(fn), time().timeExact + delay, 0, false), true);
}

void Component::CancelInvoke() { world().scheduler.StopAllOf(this, Scheduler::StopWhich::Invokes); }

}  // namespace eng
