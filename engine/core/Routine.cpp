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

#if ENG_ROUTINE_SYMMETRIC_TRANSFER
co::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    co::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;  // back into the awaiting parent
    if (p.entry) p.entry->finished = true;
    return co::noop_coroutine();
}
#else
void Routine::promise_type::FinalAwaiter::await_suspend(co::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        // The parent's co_await, still on the stack, sees the end and goes on.
        if (p.runningInline) return;
        // Resumed by the scheduler after a wait: the parent goes on from here, and
        // may destroy this frame, which is suspended and not touched again.
        p.continuation.resume();
        return;
    }
    if (p.entry) p.entry->finished = true;
}
#endif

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

#if ENG_ROUTINE_SYMMETRIC_TRANSFER
co::coroutine_handle<> Routine::await_suspend(co::coroutine_handle<promise_type> parent) noexcept {
    auto& child = handle_.promise();
    child.entry = parent.promise().entry;
    child.continuation = parent;
    if (child.entry) child.entry->resumePoint = handle_;
    return handle_;
}
#else
bool Routine::await_suspend(co::coroutine_handle<promise_type> parent) noexcept {
    auto& child = handle_.promise();
    child.entry = parent.promise().entry;
    child.continuation = parent;
    if (child.entry) child.entry->resumePoint = handle_;
    child.runningInline = true;
    handle_.resume();
    // Stopping this routine meanwhile waits for the scheduler, so the child lives.
    child.runningInline = false;
    return !handle_.done();  // ended before a wait: the parent goes on at once
}
#endif

bool RoutineHandle::IsRunning() const { return entry_ && entry_->live && entry_->generation == generation_; }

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

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->scheduler->Enqueue(e, WaitKind::PhysicsStep, 0);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->condition = std::make_unique<std::function<bool()>>(condition);
    e->scheduler->Enqueue(e, WaitKind::Condition, 0);
}

namespace {
constexpr size_t kChunk = 256;
}

Scheduler::~Scheduler() { StopAll(); }

RoutineEntry* Scheduler::Allocate() {
    if (!free_.empty()) {
        RoutineEntry* e = free_.back();
        free_.pop_back();
        return e;
    }
    // Entries live in blocks so that a frame's resumes walk memory in order.
    if (chunks_.empty() || chunkUsed_ == kChunk) {
        chunks_.push_back(std::make_unique<RoutineEntry[]>(kChunk));
        chunkUsed_ = 0;
    }
    RoutineEntry* e = &chunks_.back()[chunkUsed_++];
    e->scheduler = this;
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
    e->condition.reset();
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
    e->condition.reset();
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
    for (size_t c = 0; c < chunks_.size(); ++c) {
        size_t n = c + 1 == chunks_.size() ? chunkUsed_ : kChunk;
        for (size_t i = 0; i < n; ++i) {
            RoutineEntry* e = &chunks_[c][i];
            if (e->live) Stop(RoutineHandle(e, e->generation));
        }
    }
}

bool Scheduler::Due(const RoutineEntry& e) const {
    switch (e.wait) {
        case WaitKind::Frame:
            return true;
        case WaitKind::GameTime:
            return time_.timeExact + kTimeTolerance >= e.wakeTime;
        case WaitKind::RealTime:
            return time_.unscaledTimeExact + kTimeTolerance >= e.wakeTime;
        case WaitKind::Condition:
            return !e.condition || (*e.condition)();  // cleared on resume
        case WaitKind::Routine:
            return !(e.awaited && e.awaited->live && e.awaited->generation == e.awaitedGeneration);
        default:
            return true;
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
        if (it.frame >= frame || (e->wait != WaitKind::Frame && !Due(*e))) {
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
