// Routines: step-wise procedures written as C++20 coroutines and resumed by the engine between
// frames (frame step 6). A routine ends each step by awaiting what it waits for:
//   co_await NextFrame();          // the next frame
//   co_await WaitSeconds(1.5f);    // seconds of scaled game time (time scale 0 stands still)
//   co_await WaitRealSeconds(1.5f);// seconds of unscaled time
//   co_await handle;               // the end of another routine (a RoutineHandle)
// Starting a routine on a host component runs its first step at once, inside the start call.
// A routine that throws ends; the failure is logged with the routine's name.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace engine {

class RoutineScheduler;

enum class RoutineWaitKind : int32_t { None, NextFrame, ScaledSeconds, RealSeconds, Routine };

struct RoutineWait {
    RoutineWaitKind kind = RoutineWaitKind::None;
    double until = 0;  // target time for the seconds kinds
    uint64_t routine = 0;
    uint64_t frame = 0;  // frame in which the wait began
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Identity of the coroutine; stays the same after the routine was handed to a host, so a
    /// caller can stop "this routine object" later.
    const void* Id() const { return m_handle ? m_handle.address() : nullptr; }
    bool Valid() const { return static_cast<bool>(m_handle); }
    /// Hands the coroutine over (the scheduler takes ownership).
    Handle Release() { return std::exchange(m_handle, {}); }

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

/// Identifies a started routine. Empty (id 0) when nothing was started.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;

    // Awaiting a handle waits until that routine has ended (at once if it already has).
    bool await_ready() const noexcept;
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

// ---- awaitables ----
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds;
    explicit WaitRealSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
