#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
// The current engine of each thread (see Engine.h for the rule).
thread_local Engine* t_current = nullptr;
constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr int kMaxStepsPerFrame = 8;
// Accumulated scaled time may fall a hair short of a whole step through rounding; this much
// shortfall still counts as a step, so 50 steps fit exactly into 60 frames of 1/60 s.
constexpr double kStepTolerance = 1e-7;
}  // namespace

Engine::Engine(EngineConfig config)
    : m_config(std::move(config)),
      m_screenWidth(m_config.screenWidth),
      m_screenHeight(m_config.screenHeight) {
    t_current = this;
}

Engine::~Engine() {
    // Current for the whole teardown, members included (the guard, declared first, gives the
    // thread its previous engine back last).
    m_teardown.previous = t_current == this ? nullptr : t_current;
    t_current = this;
    // The game's managers go while the scene they point into still stands.
    m_states.Clear();
}

Engine::TeardownGuard::~TeardownGuard() {
    t_current = previous;
}

Engine& Engine::Get() {
    if (!t_current) throw std::logic_error("no Engine exists");
    return *t_current;
}

bool Engine::Exists() {
    return t_current != nullptr;
}

Engine::Scope::Scope(Engine& engine) : m_previous(t_current) {
    t_current = &engine;
}

Engine::Scope::~Scope() {
    t_current = m_previous;
}

void Engine::SetScreenSize(int w, int h) {
    m_screenWidth = std::max(1, w);
    m_screenHeight = std::max(1, h);
}

void Engine::ReportFocus(bool hasFocus) {
    if (hasFocus == m_hasFocus) return;
    m_hasFocus = hasFocus;
    const auto listeners = pauseListeners;
    for (auto& l : listeners) {
        try {
            l(!hasFocus);
        } catch (const std::exception& ex) {
            Log::Error(std::string("ENGINE: pause listener failed: ") + ex.what());
        }
    }
}

void Engine::NotifySceneLoaded() {
    for (auto& s : m_systems)
        s->OnSceneLoaded();
}

void Engine::RunFrame(double unscaledDelta) {
    if (t_current == this) return RunFrameAsCurrent(unscaledDelta);
    Scope scope(*this);
    RunFrameAsCurrent(unscaledDelta);
}

void Engine::RunFrameAsCurrent(double unscaledDelta) {
    Time::State& t = m_time;
    // 1. platform events
    if (m_platform) m_platform->PollEvents(*this);
    // 2. clock
    double dt = unscaledDelta >= 0 ? unscaledDelta : (m_platform ? m_platform->FrameDelta() : kHeadlessFrame);
    dt = std::clamp(dt, 0.0, static_cast<double>(Time::kMaxFrameDelta));
    t.frame += 1;
    t.unscaledDelta = dt;
    t.scaledDelta = dt * t.timeScale;
    t.unscaledTime += dt;
    t.scaledTime += t.scaledDelta;
    // 3. physics steps
    t.fixedAccumulator += t.scaledDelta;
    int steps = 0;
    while (t.fixedAccumulator + kStepTolerance >= Time::kFixedStep && t.timeScale > 0) {
        t.fixedAccumulator = std::max(0.0, t.fixedAccumulator - Time::kFixedStep);
        if (++steps > kMaxStepsPerFrame) {
            t.fixedAccumulator = 0;  // far behind: drop the backlog rather than spiral
            break;
        }
        t.inFixedStep = true;
        m_scene.RunFixedUpdates();
        for (auto& s : m_systems)
            s->PhysicsStep(Time::kFixedStep);
        t.inFixedStep = false;
    }
    // 4. pointer dispatch
    for (auto& s : m_systems)
        s->DispatchPointer();
    // 5. first-frame hooks, then per-frame hooks
    m_scene.RunStartsAndUpdates();
    // 6. routines
    m_routines.ResumeDue();
    // 7. tweens
    for (auto& s : m_systems)
        s->AdvanceTweens(static_cast<float>(t.scaledDelta), static_cast<float>(dt));
    // 8. release what was destroyed
    m_scene.ReleaseDestroyed();
    // 9. the UI's draw list to the renderer, 10. render, present
    if (m_platform && m_platform->Draws()) {
        for (auto& s : m_systems)
            s->SubmitUi();
        for (auto& s : m_systems)
            s->Render();
        m_platform->Present(*this);
    }
}

void Engine::RunFrames(int n) {
    Scope scope(*this);
    for (int i = 0; i < n && !m_quit; ++i)
        RunFrame();
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
    Scope scope(*this);
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        RunFrame();
    }
    return done();
}

}  // namespace engine
