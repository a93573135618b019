#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

namespace {
// Game and real time are compared with a hair of tolerance, so that ten frames of
// 0.1 s end a 1 s wait on the tenth frame and not the eleventh.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

co::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    co::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;  // back into the awaiting parent
    if (p.entry) p.entry->finished = true;
    return co::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("Routine ended by an exception: ") + ex.what());
    } catch (...) {
        Log::Error("Routine ended by an exception");
    }
    // The frame now runs on to its final suspension, which marks the entry finished.
    // A nested routine's parent goes on after its co_await.
}

co::coroutine_handle<> Routine::await_suspend(co::coroutine_handle<promise_type> parent) noexcept {
    auto& child = handle_.promise();
    child.entry = parent.promise().entry;
    child.continuation = parent;
    if (child.entry) child.entry->resumePoint = handle_;
    return handle_;
}

bool RoutineHandle::IsRunning() const {
    return entry_ && entry_->live && entry_->generation == generation_;
}

void RoutineHandle::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->awaited = entry_;
    e->awaitedGeneration = generation_;
    e->scheduler->Enqueue(e, WaitKind::Routine, 0);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->scheduler->Enqueue(e, WaitKind::GameTime, e->scheduler->time().timeExact + seconds);
}

void WaitUntilTime::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->scheduler->Enqueue(e, WaitKind::GameTime, time);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->scheduler->Enqueue(e, WaitKind::RealTime, e->scheduler->time().unscaledTimeExact + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->scheduler->Enqueue(e, WaitKind::Frame, 0);
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->scheduler->Enqueue(e, WaitKind::PhysicsStep, 0);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->scheduler->Enqueue(e, WaitKind::Condition, 0, condition);
}

Scheduler::~Scheduler() {
    StopAll();
    for (RoutineEntry* e : pool_) delete e;
}

RoutineEntry* Scheduler::Allocate() {
    RoutineEntry* e;
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        e = new RoutineEntry;
        e->scheduler = this;
        pool_.push_back(e);
    }
    return e;
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine, bool isInvoke) {
    if (!routine.valid()) return {};
    RoutineEntry* e = Allocate();
    e->owner = owner;
    e->top = routine.release();
    e->top.promise().entry = e;
    e->resumePoint = e->top;
    e->live = true;
    e->running = false;
    e->stopRequested = false;
    e->finished = false;
    e->isInvoke = isInvoke;
    e->wait = WaitKind::None;
    e->condition = nullptr;
    e->awaited = nullptr;
    if (owner) {
        e->ownerListIndex = static_cast<int>(owner->routines_.size());
        owner->routines_.push_back(e);
    }
    ++liveCount_;
    RoutineHandle handle(e, e->generation);
    Resume(e);
    return handle;
}

void Scheduler::Resume(RoutineEntry* e) {
    e->wait = WaitKind::None;
    e->running = true;
    e->resumePoint.resume();
    e->running = false;
    if (e->finished || e->stopRequested) Finish(e);
}

void Scheduler::Finish(RoutineEntry* e) {
    if (!e->live) return;
    e->live = false;
    ++e->generation;  // queued waits and handles of this run are now stale
    if (Component* owner = e->owner) {
        auto& list = owner->routines_;
        auto i = static_cast<size_t>(e->ownerListIndex);
        if (i < list.size() && list[i] == e) {
            list[i] = list.back();
            list[i]->ownerListIndex = static_cast<int>(i);
            list.pop_back();
        }
    }
    e->owner = nullptr;
    e->condition = nullptr;
    auto top = std::exchange(e->top, {});
    --liveCount_;
    free_.push_back(e);
    // Last: destroying the frame runs the routine's destructors, which may start
    // or stop other routines.
    if (top) top.destroy();
}

void Scheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    RoutineEntry* e = handle.entry_;
    if (e->running) {
        // It is on the call stack (it stopped itself, or something it called did):
        // we can't destroy its frame here; Resume does once it suspends.
        e->stopRequested = true;
        return;
    }
    Finish(e);
}

void Scheduler::StopAllOf(Component* owner, StopWhich which) {
    if (!owner || owner->routines_.empty()) return;
    auto copy = owner->routines_;
    for (RoutineEntry* e : copy) {
        if (!e->live || e->owner != owner) continue;
        bool pick = which == StopWhich::Both || (which == StopWhich::Invokes) == e->isInvoke;
        if (pick) Stop(RoutineHandle(e, e->generation));
    }
}

void Scheduler::StopAll() {
    for (RoutineEntry* e : pool_)
        if (e->live) Stop(RoutineHandle(e, e->generation));
}

void Scheduler::Enqueue(RoutineEntry* e, WaitKind kind, double wakeTime, std::function<bool()> condition) {
    e->wait = kind;
    e->wakeTime = wakeTime;
    e->condition = std::move(condition);
    if (kind == WaitKind::PhysicsStep) {
        (inPhysicsPhase_ ? physicsNext_ : physicsQueue_).push_back({e, e->generation, time_.frameCount});
    } else {
        (inFramePhase_ ? frameNext_ : frameQueue_).push_back({e, e->generation, time_.frameCount});
    }
}

bool Scheduler::Due(const RoutineEntry& e) const {
    switch (e.wait) {
        case WaitKind::Frame: return true;
        case WaitKind::GameTime: return time_.timeExact + kTimeTolerance >= e.wakeTime;
        case WaitKind::RealTime: return time_.unscaledTimeExact + kTimeTolerance >= e.wakeTime;
        case WaitKind::Condition: return !e.condition || e.condition();
        case WaitKind::Routine:
            return !(e.awaited && e.awaited->live && e.awaited->generation == e.awaitedGeneration);
        default: return true;
    }
}

void Scheduler::RunFramePhase() {
    inFramePhase_ = true;
    const int frame = time_.frameCount;
    for (size_t i = 0; i < frameQueue_.size(); ++i) {
        Item it = frameQueue_[i];
        RoutineEntry* e = it.entry;
        if (!e->live || e->generation != it.generation) continue;
        // A wait that began in this very frame resumes in a later one.
        if (it.frame >= frame || !Due(*e)) {
            frameNext_.push_back(it);
            continue;
        }
        Resume(e);
    }
    frameQueue_.clear();
    std::swap(frameQueue_, frameNext_);
    inFramePhase_ = false;
}

void Scheduler::RunPhysicsPhase() {
    inPhysicsPhase_ = true;
    for (size_t i = 0; i < physicsQueue_.size(); ++i) {
        Item it = physicsQueue_[i];
        RoutineEntry* e = it.entry;
        if (!e->live || e->generation != it.generation) continue;
        Resume(e);
    }
    physicsQueue_.clear();
    std::swap(physicsQueue_, physicsNext_);
    inPhysicsPhase_ = false;
}

}  // namespace eng
