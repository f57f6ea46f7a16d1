#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Frame times are floats; 18 frames of 1/60 s add up to a hair under 0.3 s. This much
// shortfall still counts as the end, so a 0.3 s tween ends on frame 18, not 19.
constexpr double kTimeEpsilon = 1e-5;
constexpr uint32_t kShakeSeed = 0x51A6u;
}  // namespace

float TweenCore::Shape(float progress) const {
    if (curve && !curve->Empty()) {
        const float len = curve->EndTime();
        return curve->Evaluate(len > 0 ? progress * len : progress);
    }
    return EvaluateEase(ease, progress);
}

TweenSystem::TweenSystem() : m_random(kShakeSeed) {}

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Current() {
    Engine& e = Engine::Get();
    if (TweenSystem* s = e.GetSystem<TweenSystem>()) return *s;
    return *e.AddSystem(std::make_unique<TweenSystem>());
}

std::shared_ptr<TweenCore> TweenSystem::Add(std::shared_ptr<TweenCore> core) {
    core->id = m_nextId++;
    (m_advancing ? m_pending : m_tweens).push_back(core);
    return core;
}

bool TweenSystem::Guard(TweenCore& t, const char* what, const std::function<void()>& f) {
    if (!f) return !t.finished;
    try {
        auto call = f;  // the callback may replace itself on the tween
        call();
    } catch (const std::exception& ex) {
        Log::Error(std::string("TWEEN: ") + t.description + ": " + what + " failed: " + ex.what());
        Finish(t, false);
        return false;
    } catch (...) {
        Log::Error(std::string("TWEEN: ") + t.description + ": " + what + " failed");
        Finish(t, false);
        return false;
    }
    return !t.finished && !t.TargetGone();
}

void TweenSystem::CallSafely(TweenCore& t, const char* what, const std::function<void()>& f) {
    if (!f) return;
    auto call = f;  // the callback may replace itself on the tween
    try {
        call();
    } catch (const std::exception& ex) {
        Log::Error(std::string("TWEEN: ") + t.description + ": " + what + " failed: " + ex.what());
    } catch (...) {
        Log::Error(std::string("TWEEN: ") + t.description + ": " + what + " failed");
    }
}

void TweenSystem::Finish(TweenCore& t, bool runKill) {
    if (t.finished) return;
    t.finished = true;
    if (runKill) CallSafely(t, "kill callback", t.onKill);
}

void TweenSystem::CompleteAt(TweenCore& t, float endValue) {
    if (!Guard(t, "setter", [&] { t.apply(endValue); })) return;
    if (!Guard(t, "update callback", t.onUpdate)) return;
    t.finished = true;
    CallSafely(t, "completion callback", t.onComplete);
    CallSafely(t, "kill callback", t.onKill);
}

void TweenSystem::Step(TweenCore& t, double dt) {
    if (!t.started) {
        if (t.delayElapsed + kTimeEpsilon < t.delay) {
            t.delayElapsed += dt;
            if (t.delayElapsed + kTimeEpsilon < t.delay) return;
            dt = std::max(0.0, t.delayElapsed - t.delay);
        }
        t.started = true;
        if (!Guard(t, "start value", t.begin)) return;
        if (!Guard(t, "start callback", t.onStart)) return;
    } else if (dt <= 0) {
        // No time passed for this tween (a time scale of 0 holds every scaled tween): it leaves
        // its target alone, so whatever set the target meanwhile (a paused game's time scale,
        // say) keeps it until time moves again.
        return;
    }
    t.elapsed += dt;
    for (;;) {
        const bool forward = t.loopType == LoopType::Restart || t.loopsDone % 2 == 0;
        if (t.elapsed + kTimeEpsilon < t.duration) {
            float p = static_cast<float>(t.elapsed / t.duration);
            if (!forward) p = 1 - p;
            const float eased = t.Shape(p);
            if (!Guard(t, "setter", [&] { t.apply(eased); })) return;
            Guard(t, "update callback", t.onUpdate);
            return;
        }
        // The end of a loop.
        const float endValue = t.Shape(forward ? 1.0f : 0.0f);
        const bool more = t.loops < 0 || t.loopsDone + 1 < t.loops;
        if (!more) {
            CompleteAt(t, endValue);
            return;
        }
        t.loopsDone += 1;
        if (t.duration <= 0) {
            // An endless loop of zero length: one loop per step, never a spin.
            if (!Guard(t, "setter", [&] { t.apply(endValue); })) return;
            Guard(t, "update callback", t.onUpdate);
            t.elapsed = 0;
            return;
        }
        t.elapsed = std::max(0.0, t.elapsed - t.duration);
    }
}

void TweenSystem::AdvanceTweens(float scaledDelta, float unscaledDelta) {
    m_advancing = true;
    // New tweens go to m_pending while this runs, so the index loop sees a fixed list.
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        std::shared_ptr<TweenCore> keep = m_tweens[i];
        TweenCore& t = *keep;
        if (t.finished) continue;
        if (t.TargetGone()) {
            t.finished = true;  // quietly: the target is gone, nothing may touch it
            continue;
        }
        if (t.paused) continue;
        Step(t, t.unscaled ? unscaledDelta : scaledDelta);
    }
    m_advancing = false;
    std::erase_if(m_tweens, [](const std::shared_ptr<TweenCore>& t) { return t->finished; });
    for (auto& p : m_pending)
        m_tweens.push_back(std::move(p));
    m_pending.clear();
}

void TweenSystem::Kill(TweenCore& t, bool complete) {
    if (t.finished) return;
    if (t.TargetGone()) {
        t.finished = true;
        return;
    }
    if (complete) {
        if (!t.started) {
            t.started = true;
            if (!Guard(t, "start value", t.begin)) return;
        }
        const bool forward = t.loopType == LoopType::Restart || t.loops < 0 || (t.loops - 1) % 2 == 0;
        CompleteAt(t, t.Shape(forward ? 1.0f : 0.0f));
        return;
    }
    Finish(t, true);
}

int TweenSystem::KillTarget(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // Copy: a completion may start new tweens.
    std::vector<std::shared_ptr<TweenCore>> all = m_tweens;
    all.insert(all.end(), m_pending.begin(), m_pending.end());
    for (auto& t : all) {
        if (!t->finished && t->targetKey == target) {
            Kill(*t, complete);
            ++n;
        }
    }
    return n;
}

void TweenSystem::KillAll(bool complete) {
    std::vector<std::shared_ptr<TweenCore>> all = m_tweens;
    all.insert(all.end(), m_pending.begin(), m_pending.end());
    for (auto& t : all)
        Kill(*t, complete);
}

int TweenSystem::ActiveCount() const {
    int n = 0;
    for (auto& t : m_tweens)
        n += t->finished ? 0 : 1;
    for (auto& t : m_pending)
        n += t->finished ? 0 : 1;
    return n;
}

}  // namespace engine
