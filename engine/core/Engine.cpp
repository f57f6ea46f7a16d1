#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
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
    if (g_engine) throw std::logic_error("an Engine already exists");
    g_engine = this;
    Time::Reset();
}

Engine::~Engine() {
    if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Get() {
    if (!g_engine) throw std::logic_error("no Engine exists");
    return *g_engine;
}

bool Engine::Exists() {
    return g_engine != nullptr;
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
    Time::State& t = Time::Raw();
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
    // 9. render, present
    if (m_platform && m_platform->Draws()) {
        for (auto& s : m_systems)
            s->Render();
        m_platform->Present(*this);
    }
}

void Engine::RunFrames(int n) {
    for (int i = 0; i < n && !m_quit; ++i)
        RunFrame();
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        RunFrame();
    }
    return done();
}

}  // namespace engine
