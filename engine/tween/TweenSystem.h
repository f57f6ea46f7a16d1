// The frame system that runs every tween (frame step 7): scaled tweens advance by the scaled
// frame time, unscaled ones by the real frame time, so unscaled tweens (window animations) run
// on while the global time scale is 0. Tweens are made and controlled through the Tween handle
// (Tween.h); this header is what the engine and the Tween factories need.
// Promises:
// - A tween made during a frame is first advanced in that frame's tween step (by the whole
//   frame time); tweens made inside a tween callback start in the next tween step.
// - A tween whose target object was destroyed ends quietly: no update, no completion.
// - A started tween given no time (a scaled tween while the time scale is 0) does not touch its
//   target: a held game stays as it was set, even by a tween of the time scale itself.
// - An exception thrown by a tween's callback or setter is caught and logged with the tween's
//   description, and that tween ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType : int32_t { Restart = 0, Yoyo = 1 };

/// One running tween. Engine-side state; game code holds a Tween handle instead.
struct TweenCore {
    uint64_t id = 0;
    std::string description;  // "LocalMove Win_MainWindow", for log lines
    float duration = 0;
    float delay = 0;
    bool unscaled = false;
    Ease ease = kDefaultEase;
    std::shared_ptr<const AnimationCurve> curve;  // replaces `ease` when set
    int loops = 1;                                // -1: forever
    LoopType loopType = LoopType::Restart;

    // Target whose destruction ends the tween quietly (empty: no target).
    std::shared_ptr<LifeToken> targetLife;
    const void* targetKey = nullptr;

    // What the tween does: `begin` reads the start value when the tween starts (after its delay);
    // `apply` sets the value for an eased fraction.
    std::function<void()> begin;
    std::function<void(float eased)> apply;

    std::function<void()> onStart, onUpdate, onComplete, onKill;

    // Progress.
    double delayElapsed = 0;
    double elapsed = 0;  // within the current loop
    int loopsDone = 0;
    bool started = false;
    bool paused = false;
    bool finished = false;  // completed or killed: no callback runs any more

    bool TargetGone() const { return targetLife && !targetLife->alive; }
    /// The eased fraction for a linear progress 0..1.
    float Shape(float progress) const;
};

class TweenSystem final : public FrameSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    /// The tween system of the current Engine, added to it on first use.
    static TweenSystem& Current();

    void AdvanceTweens(float scaledDelta, float unscaledDelta) override;

    /// Registers a new tween (it starts in the next tween step).
    std::shared_ptr<TweenCore> Add(std::shared_ptr<TweenCore> core);
    /// Ends `core`: with `complete`, jumps to its end value and runs its completion first.
    void Kill(TweenCore& core, bool complete);
    /// Ends every tween attached to `target`; returns how many.
    int KillTarget(const void* target, bool complete);
    void KillAll(bool complete = false);

    /// Tweens not yet finished (waiting, delayed or running).
    int ActiveCount() const;
    /// Random numbers for shakes: one fixed-seed stream per engine, so headless runs repeat.
    std::mt19937& Random() { return m_random; }

private:
    void Step(TweenCore& t, double dt);
    /// Runs `f` for tween `t`; an exception is logged and finishes the tween. Returns whether the
    /// tween may go on.
    bool Guard(TweenCore& t, const char* what, const std::function<void()>& f);
    void Finish(TweenCore& t, bool runKill);
    /// Sets the end value, then runs update, completion and kill callbacks.
    void CompleteAt(TweenCore& t, float endValue);
    /// Runs a callback that must not stop the others: a failure is only logged.
    void CallSafely(TweenCore& t, const char* what, const std::function<void()>& f);

    std::vector<std::shared_ptr<TweenCore>> m_tweens;
    std::vector<std::shared_ptr<TweenCore>> m_pending;  // made during a tween step
    bool m_advancing = false;
    uint64_t m_nextId = 1;
    std::mt19937 m_random;
};

}  // namespace engine
