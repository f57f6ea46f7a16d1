// The engine instance and its main loop. An Engine owns the whole of one run: the scene, the
// routine scheduler, the frame clock, its systems and every other per-run piece (RunStates), so
// engines can run one after the other, or side by side in threads, without resetting anything.
//
// The current engine: the static facades (Time, Input, Random, PrefStore::Shared, Scene::Current
// and the rest) reach the current engine of the calling thread. The rule:
//   - constructing an Engine makes it the current engine of its thread;
//   - RunFrame/RunFrames/RunUntil and the destructor make their engine current while they run,
//     and give the previous one back afterwards;
//   - destroying the current engine leaves its thread with none;
//   - code that works on an engine from outside its frames (setting up a test world, a tool that
//     drives several engines from one thread) makes it current with an Engine::Scope.
// A thread never sees another thread's engine; with none current, Engine::Get() throws.
//
// It drives the frame in this order:
//   1. platform events (pointer, focus, size)      -> Platform::PollEvents
//   2. clock: unscaled delta (capped), scaled delta
//   3. physics steps: for each whole 0.02 s of scaled time: every FixedUpdate, then each system's
//      PhysicsStep (the world steps and reports contacts). Time scale 0 runs no steps.
//   4. pointer dispatch                              -> FrameSystem::DispatchPointer
//   5. Start of components that became effective, then every Update
//   6. routines resume
//   7. tweens advance                                -> FrameSystem::AdvanceTweens
//   8. destroyed objects are released
//   9. the UI hands its draw list to the renderer    -> FrameSystem::SubmitUi (desktop only)
//  10. render and present (desktop only)            -> FrameSystem::Render, Platform::Present
// Modules (physics, input, tweens, rendering) plug in as FrameSystems.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/RunStates.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class Platform;

/// A module that takes part in the frame. Systems run in the order they were added.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void PhysicsStep(float /*fixedStep*/) {}
    virtual void DispatchPointer() {}
    virtual void AdvanceTweens(float /*scaledDelta*/, float /*unscaledDelta*/) {}
    /// Hands this frame's UI draw list to the renderer; every system's SubmitUi runs before any
    /// system's Render, whatever order they were added in.
    virtual void SubmitUi() {}
    virtual void Render() {}
    /// Called when a scene load replaced the loaded scene.
    virtual void OnSceneLoaded() {}
};

struct EngineConfig {
    std::string assetsDir;  // resource root ("" = none)
    std::string dataDir;    // data folder ("" = none: nothing is written)
    int screenWidth = 540;
    int screenHeight = 960;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The current engine of this thread (see the rule above); throws when there is none.
    static Engine& Get();
    static bool Exists();

    /// Makes an engine current on this thread for the scope's life, then gives the previous
    /// one back.
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* m_previous;
    };

    Scene& scene() { return m_scene; }
    RoutineScheduler& routines() { return m_routines; }
    /// The frame clock of this run (what Time reads).
    Time::State& time() { return m_time; }
    /// This engine's one T of per-run state, made on first use.
    template <class T>
    T& RunState() {
        return m_states.Get<T>();
    }
    /// This engine's T if one was made, else nullptr.
    template <class T>
    T* FindRunState() const {
        return m_states.Find<T>();
    }
    /// For a tool that reuses one engine for many short runs (a fuzz target): a mark of the run
    /// states made so far, and the undoing of every one made after it (the game's managers, say),
    /// as if the run since the mark had never happened to them.
    size_t RunStateMark() const { return m_states.Mark(); }
    void DropRunStatesAfter(size_t mark) { m_states.ClearAfter(mark); }
    const EngineConfig& config() const { return m_config; }

    /// Screen size in pixels (the window's drawable size; headless: the default size).
    int ScreenWidth() const { return m_screenWidth; }
    int ScreenHeight() const { return m_screenHeight; }
    void SetScreenSize(int w, int h);

    /// Adds a system; the engine owns it. Returns it for convenience.
    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        m_systems.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : m_systems)
            if (T* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    /// Uses `platform` for events, time and presenting (nullptr: headless, 1/60 s frames).
    void SetPlatform(Platform* platform) { m_platform = platform; }
    Platform* platform() const { return m_platform; }

    /// Runs one frame. `unscaledDelta` < 0 takes it from the platform (headless: 1/60 s).
    void RunFrame(double unscaledDelta = -1);
    /// Runs `n` frames.
    void RunFrames(int n);
    /// Runs frames until `done()` is true or `maxFrames` ran; returns whether `done()` held.
    bool RunUntil(const std::function<bool()>& done, int maxFrames);

    /// Focus changes reported by the platform; listeners get true when focus was lost.
    std::vector<std::function<void(bool paused)>> pauseListeners;
    void ReportFocus(bool hasFocus);
    /// The program is about to end. As a phone's app lifecycle reports it, that is a pause: the
    /// pause listeners hear true, unless focus was lost already (they heard it then).
    void ReportQuitting() {
        m_quitting = true;
        ReportFocus(false);
    }
    /// Whether ReportQuitting was called: a listener that would only react for the player (open
    /// a pause window, say) can tell the last pause from a real one.
    bool Quitting() const { return m_quitting; }

    void RequestQuit() { m_quit = true; }
    bool QuitRequested() const { return m_quit; }

    /// Called after a scene load replaced the loaded scene (systems are told).
    void NotifySceneLoaded();

private:
    void RunFrameAsCurrent(double unscaledDelta);

    // Declaration order is teardown order reversed: the scene goes first (its components may still
    // call their systems while they are freed), then routines, then systems. The run states are
    // emptied before all of them (the game's managers hold handlers into the scene) and once
    // more last, for anything the teardown asked for again.
    struct TeardownGuard {
        Engine* previous = nullptr;
        ~TeardownGuard();
    };
    TeardownGuard m_teardown;
    RunStates m_states;
    Time::State m_time;
    EngineConfig m_config;
    std::vector<std::unique_ptr<FrameSystem>> m_systems;
    RoutineScheduler m_routines;
    Scene m_scene;
    Platform* m_platform = nullptr;
    int m_screenWidth;
    int m_screenHeight;
    bool m_quit = false;
    bool m_hasFocus = true;
    bool m_quitting = false;
};

}  // namespace engine
