// The engine instance and its main loop. One Engine exists at a time; it owns the scene and the
// routine scheduler, and drives the frame in this order:
//   1. platform events (pointer, focus, size)      -> Platform::PollEvents
//   2. clock: unscaled delta (capped), scaled delta
//   3. physics steps: for each whole 0.02 s of scaled time: every FixedUpdate, then each system's
//      PhysicsStep (the world steps and reports contacts). Time scale 0 runs no steps.
//   4. pointer dispatch                              -> FrameSystem::DispatchPointer
//   5. Start of components that became effective, then every Update
//   6. routines resume
//   7. tweens advance                                -> FrameSystem::AdvanceTweens
//   8. destroyed objects are released
//   9. render and present (desktop only)            -> FrameSystem::Render, Platform::Present
// Modules (physics, input, tweens, rendering) plug in as FrameSystems.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

class Platform;

/// A module that takes part in the frame. Systems run in the order they were added.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void PhysicsStep(float /*fixedStep*/) {}
    virtual void DispatchPointer() {}
    virtual void AdvanceTweens(float /*scaledDelta*/, float /*unscaledDelta*/) {}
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

    /// The engine of this process; throws when there is none.
    static Engine& Get();
    static bool Exists();

    Scene& scene() { return m_scene; }
    RoutineScheduler& routines() { return m_routines; }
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
    // Declaration order is teardown order reversed: the scene goes first (its components may still
    // call their systems while they are freed), then routines, then systems.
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
