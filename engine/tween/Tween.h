// Tweens: values that move from where they are to a goal over a duration, shaped by an ease or
// an animation curve, with update and completion callbacks, on scaled or unscaled time.
//
//   Tween::LocalMove(tr, openPos, 0.3f).SetUpdate(true).OnComplete([this] { OnOpen(); });
//   Tween t = Tween::Color(text, faded, 1.0f);  ...  t.Kill();   // stops where it is
//
// A Tween is a small weak handle: copy and keep it freely; once the tween has finished (or the
// engine is gone) the handle reads as inactive and every call on it does nothing.
// Rules:
// - The start value is read when the tween starts: at its first tween step after its delay.
// - Tweens run on scaled game time unless SetUpdate(true) puts them on unscaled time.
// - Ease: kDefaultEase unless SetEase is called (shakes default to Linear: their decay is the
//   fade-out, not an ease).
// - Kill() stops the tween where it is without its completion; Kill(true) jumps to the end and
//   runs the completion. Both run OnKill.
// - Tweens on a transform, canvas group or graphic are attached to that object: they end quietly
//   (no update, no completion) once it is destroyed. Getter/setter tweens attach with SetTarget.
// - A callback that throws is caught and logged; the tween ends there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

class Object;
class Transform;
class CanvasGroup;
class Graphic;

class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<TweenCore> core) : m_core(std::move(core)) {}

    // ---- transforms ----
    static Tween Move(Transform* t, const Vec3& to, float duration);       // world position
    static Tween LocalMove(Transform* t, const Vec3& to, float duration);  // local position
    /// World rotation to Euler degrees `to`, the shortest way.
    static Tween Rotate(Transform* t, const Vec3& toEulerDegrees, float duration);
    static Tween Rotate(Transform* t, const Quat& to, float duration);
    static Tween LocalRotate(Transform* t, const Vec3& toEulerDegrees, float duration);
    static Tween LocalRotate(Transform* t, const Quat& to, float duration);
    static Tween Scale(Transform* t, const Vec3& to, float duration);  // local scale
    static Tween Scale(Transform* t, float uniform, float duration);
    /// Shakes the local position around where it is and comes back to it at the end.
    /// `strength`: the largest offset per axis; `vibrato`: direction changes per second;
    /// `randomness` 0..180: how far (degrees) each new direction may turn from the reverse of the
    /// last; `snapping`: offsets rounded to whole units; `fadeOut`: offsets shrink to 0 over the
    /// duration.
    static Tween ShakePosition(Transform* t, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90, bool snapping = false, bool fadeOut = true);

    // ---- UI ----
    static Tween Fade(CanvasGroup* group, float toAlpha, float duration);
    static Tween Fade(Graphic* graphic, float toAlpha, float duration);
    static Tween Color(Graphic* graphic, const engine::Color& to, float duration);

    // ---- any value through a getter and a setter ----
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
    static Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
    static Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration);
    static Tween To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                    engine::Color to, float duration);

    /// A tween built from its two parts: `begin` at start, `apply(eased fraction)` each step.
    static Tween Custom(std::function<void()> begin, std::function<void(float)> apply, float duration,
                        std::string description = "Custom");

    /// Ends every tween attached to `target`; returns how many.
    static int KillTweensOf(const Object* target, bool complete = false);

    // ---- settings (chainable; do nothing on an inactive handle) ----
    Tween& SetEase(Ease ease);
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    /// true: unscaled (real) time; false: scaled game time (the default).
    Tween& SetUpdate(bool unscaledTime);
    /// `loops` -1 repeats forever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Attaches the tween to `target`: it ends quietly when `target` is destroyed.
    Tween& SetTarget(const Object* target);
    /// Names the tween in log lines ("Fade Win_MainWindow").
    Tween& SetDescription(std::string description);
    Tween& OnStart(std::function<void()> f);
    Tween& OnUpdate(std::function<void()> f);
    Tween& OnComplete(std::function<void()> f);
    Tween& OnKill(std::function<void()> f);

    // ---- control ----
    /// Stops the tween; with `complete` it first jumps to its end and runs its completion.
    void Kill(bool complete = false);
    /// Jumps to the end and completes (same as Kill(true)).
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    // ---- state ----
    /// True until the tween completed or was killed.
    bool IsActive() const;
    bool IsPlaying() const;
    /// Seconds run in the current loop (not counting the delay).
    float Elapsed() const;
    float Duration() const;
    explicit operator bool() const { return IsActive(); }

private:
    std::shared_ptr<TweenCore> Core() const;
    std::weak_ptr<TweenCore> m_core;
};

}  // namespace engine
