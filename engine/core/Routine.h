#pragma once
// Timed routines: C++20 coroutines owned by a component and driven by the world's
// scheduler. A routine body co_awaits one of the waits below:
//
//   co_await WaitSeconds{1.5f};       game seconds (stretched by the time scale)
//   co_await WaitRealSeconds{3};      real seconds (run on while paused)
//   co_await NextFrame{};             resume in the next frame's routine phase
//   co_await NextPhysicsStep{};       resume after the next physics step
//   co_await WaitUntil{[&]{...}};     checked once a frame in the routine phase
//   co_await Child();                 run a nested routine to its end
//   co_await handle;                  wait until another started routine ends
//
// Waits are plain values, so one made once may be awaited again and again.
// A started routine runs at once up to its first wait. Stopping a routine destroys
// its frame (and so its locals) at once, or, when it stops itself, as soon as it
// next suspends.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/SmallPool.h"
#include "engine/core/Time.h"

// Symmetric transfer (an await_suspend that returns the routine to run next) is a
// tail call; the browser build for browsers without WebAssembly's tail calls has
// none. There a nested routine runs from inside its parent's suspension, and one
// that ends before its first wait hands control straight back, so that a parent
// awaiting many quick children in a loop does not deepen the stack with each.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
#define ENG_ROUTINE_SYMMETRIC_TRANSFER 0
#else
#define ENG_ROUTINE_SYMMETRIC_TRANSFER 1
#endif

namespace eng {

class Component;
class Scheduler;
struct RoutineEntry;

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;        // the scheduled routine this frame belongs to
        co::coroutine_handle<> continuation;  // the awaiting parent, for nested routines
#if !ENG_ROUTINE_SYMMETRIC_TRANSFER
        bool runningInline = false;  // resumed by the parent's co_await, which goes on when it ends
#endif
        Routine get_return_object() { return Routine{co::coroutine_handle<promise_type>::from_promise(*this)}; }
        co::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
#if ENG_ROUTINE_SYMMETRIC_TRANSFER
            co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> h) noexcept;
#else
            void await_suspend(co::coroutine_handle<promise_type> h) noexcept;
#endif
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        static void* operator new(std::size_t size) { return SmallPool::Allocate(size); }
        static void operator delete(void* p, std::size_t size) noexcept { SmallPool::Free(p, size); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a Routine runs it as a part of the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
#if ENG_ROUTINE_SYMMETRIC_TRANSFER
    co::coroutine_handle<> await_suspend(co::coroutine_handle<promise_type> parent) noexcept;
#else
    bool await_suspend(co::coroutine_handle<promise_type> parent) noexcept;
#endif
    void await_resume() const noexcept {}

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Refers to a started routine; stays safe to use after the routine has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    friend class Scheduler;
    RoutineHandle(RoutineEntry* e, uint32_t gen) : entry_(e), generation_(gen) {}
    RoutineEntry* entry_ = nullptr;
    uint32_t generation_ = 0;
};

enum class WaitKind : uint8_t { None, Frame, GameTime, RealTime, Condition, Routine, PhysicsStep };

struct WaitSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Game time reaching an absolute value (the repeating calls' schedule).
struct WaitUntilTime {
    double time = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// One scheduled (top-level) routine. Entries are pooled and never freed while the
// scheduler lives, so a handle or a queued wait can always check its generation.
struct RoutineEntry {
    Scheduler* scheduler = nullptr;
    Component* owner = nullptr;
    Routine::Handle top;
    co::coroutine_handle<> resumePoint;  // innermost suspended frame
    uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
    bool isInvoke = false;  // repeating calls survive deactivation and StopAllRoutines
    WaitKind wait = WaitKind::None;
    double wakeTime = 0;
    std::unique_ptr<std::function<bool()>> condition;  // rare; kept out of line so an entry stays small
    RoutineEntry* awaited = nullptr;
    uint32_t awaitedGeneration = 0;
    int ownerListIndex = -1;
};

// Owns and resumes every routine of one world.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    RoutineHandle Start(Component* owner, Routine routine, bool isInvoke = false);
    void Stop(RoutineHandle handle);
    enum class StopWhich { Routines, Invokes, Both };
    void StopAllOf(Component* owner, StopWhich which);
    bool IsRunning(const RoutineHandle& h) const {
        return h.entry_ && h.entry_->live && h.entry_->generation == h.generation_;
    }
    // The frame phase: resumes every routine whose frame, time or condition wait is due.
    void RunFramePhase();
    void RunPhysicsPhase();
    int liveCount() const { return liveCount_; }
    // True while a routine body is on the call stack (in a phase or at its start).
    bool resuming() const { return resumeDepth_ > 0; }
    void StopAll();

    // Used by the waits.
    // A Condition wait sets `entry->condition` before enqueueing.
    void Enqueue(RoutineEntry* e, WaitKind kind, double wakeTime) {
        e->wait = kind;
        e->wakeTime = wakeTime;
        if (kind == WaitKind::PhysicsStep)
            (inPhysicsPhase_ ? physicsNext_ : physicsQueue_).push_back({e, e->generation, frameCount()});
        else
            (inFramePhase_ ? frameNext_ : frameQueue_).push_back({e, e->generation, frameCount()});
    }
    const Time& time() const { return time_; }

private:
    struct Item {
        RoutineEntry* entry;
        uint32_t generation;
        int frame;  // frame in which the wait began
    };
    RoutineEntry* Allocate();
    int frameCount() const { return time_.frameCount; }
    void Resume(RoutineEntry* e) {
        e->wait = WaitKind::None;
        if (e->condition) e->condition.reset();
        e->running = true;
        ++resumeDepth_;
        e->resumePoint.resume();
        --resumeDepth_;
        e->running = false;
        if (e->finished || e->stopRequested) Finish(e);
    }
    void Finish(RoutineEntry* e);
    bool Due(const RoutineEntry& e) const;

    const Time& time_;
    std::vector<std::unique_ptr<RoutineEntry[]>> chunks_;  // every entry ever made, in blocks
    size_t chunkUsed_ = 0;
    std::vector<RoutineEntry*> free_;
    std::vector<Item> frameQueue_, frameNext_;
    std::vector<Item> physicsQueue_, physicsNext_;
    int liveCount_ = 0;
    int resumeDepth_ = 0;
    bool inFramePhase_ = false, inPhysicsPhase_ = false;
};

inline void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineEntry* e = h.promise().entry;
    e->resumePoint = h;
    e->scheduler->Enqueue(e, WaitKind::Frame, 0);
}

}  // namespace eng
