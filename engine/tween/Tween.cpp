/*
 * Builds tweens and implements the handle that controls them. Each factory fills a TweenCore with
 * two closures: begin reads the start value when the tween starts, and apply writes the value for
 * an eased fraction. Register then passes the core to the TweenSystem, whose list owns it and
 * steps it, while the caller gets only a weak handle. The handle's methods reach the core through
 * Core(), which gives null once the tween has finished, so late calls have no effect.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Not clamped, so back and elastic eases can pass the goal: from 2 to 6, a fraction of 1.1 gives
// 6.4.
float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
Vec2 Lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
engine::Color Lerp(const engine::Color& a, const engine::Color& b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The name is copied when the tween is made, so a later rename does not show in its log lines.
std::string Describe(const char* kind, const Component* c) {
    std::string d = kind;
    if (c && c->gameObject()) d += " " + c->gameObject()->Name();
    return d;
}

Tween Register(std::shared_ptr<TweenCore> core, float duration, const Object* target) {
    // A negative duration becomes 0; without loops such a tween jumps to its end value on its
    // first step after the delay.
    core->duration = std::max(0.0f, duration);
    if (target) {
        // The life handle lets the system notice that the target is gone; the key is the address
        // that KillTweensOf compares.
        core->targetLife = target->Life();
        core->targetKey = target;
    }
    return Tween(TweenSystem::Current().Add(std::move(core)));
}

/// A tween of a value of type T between the value read at start and `to`.
template <class T>
Tween ValueTween(std::function<T()> get, std::function<void(T)> set, T to, float duration, std::string desc,
                 const Object* target) {
    auto core = std::make_shared<TweenCore>();
    core->description = std::move(desc);
    // Shared by the two closures: begin writes it and apply reads it. With separate copies, apply
    // would never see the value that was read. Later loops reuse it, as begin runs once.
    auto start = std::make_shared<T>();
    core->begin = [get = std::move(get), start] { *start = get(); };
    core->apply = [set = std::move(set), start, to](float e) { set(Lerp(*start, to, e)); };
    return Register(std::move(core), duration, target);
}

/// A rotation tween, slerped the shortest way.
Tween RotationTween(Transform* t, const Quat& to, float duration, bool local) {
    if (!t) {
        Log::Error("TWEEN: rotate tween without a transform");
        return {};
    }
    auto core = std::make_shared<TweenCore>();
    core->description = Describe(local ? "LocalRotate" : "Rotate", t);
    auto start = std::make_shared<Quat>();
    // Slerp expects unit quaternions, so the goal is normalized once here and each result again
    // below.
    const Quat goal = glm::normalize(to);
    core->begin = [t, start, local] { *start = local ? t->LocalRotation() : t->Rotation(); };
    core->apply = [t, start, goal, local](float e) {
        const Quat q = glm::normalize(glm::slerp(*start, goal, e));  // glm takes the short way
        if (local)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
    };
    return Register(std::move(core), duration, t);
}

Vec3 RandomUnit(std::mt19937& rng) {
    // Three independent normal draws point in every direction equally often, whereas uniform draws
    // from a cube would favour its corners.
    std::normal_distribution<float> n(0, 1);
    for (;;) {
        // One draw a statement: the order of a call's arguments is the compiler's choice (GCC
        // and Clang differ), and the shake must be the same in every build.
        const float x = n(rng);
        const float y = n(rng);
        const float z = n(rng);
        const Vec3 v(x, y, z);
        const float len = glm::length(v);
        // A nearly zero vector has no usable direction, so it is drawn again rather than divided
        // by its length.
        if (len > 1e-4f) return v / len;
    }
}

}  // namespace

Tween Tween::Move(Transform* t, const Vec3& to, float duration) {
    // The comma logs first and then returns an inactive handle, on which chained settings do
    // nothing.
    if (!t) return Log::Error("TWEEN: move tween without a transform"), Tween();
    return ValueTween<Vec3>([t] { return t->Position(); }, [t](Vec3 v) { t->SetPosition(v); }, to, duration,
                            Describe("Move", t), t);
}

Tween Tween::LocalMove(Transform* t, const Vec3& to, float duration) {
    if (!t) return Log::Error("TWEEN: move tween without a transform"), Tween();
    return ValueTween<Vec3>([t] { return t->LocalPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, to,
                            duration, Describe("LocalMove", t), t);
}

Tween Tween::Rotate(Transform* t, const Vec3& toEulerDegrees, float duration) {
    // As a quaternion the goal keeps no count of turns: from 0, a goal of 270 degrees about one
    // axis turns 90 the other way, and 360 does not turn at all.
    return RotationTween(t, QuatFromEuler(toEulerDegrees), duration, false);
}
Tween Tween::Rotate(Transform* t, const Quat& to, float duration) {
    return RotationTween(t, to, duration, false);
}
Tween Tween::LocalRotate(Transform* t, const Vec3& toEulerDegrees, float duration) {
    return RotationTween(t, QuatFromEuler(toEulerDegrees), duration, true);
}
Tween Tween::LocalRotate(Transform* t, const Quat& to, float duration) {
    return RotationTween(t, to, duration, true);
}

Tween Tween::Scale(Transform* t, const Vec3& to, float duration) {
    if (!t) return Log::Error("TWEEN: scale tween without a transform"), Tween();
    return ValueTween<Vec3>([t] { return t->LocalScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, to,
                            duration, Describe("Scale", t), t);
}
Tween Tween::Scale(Transform* t, float uniform, float duration) {
    return Scale(t, Vec3(uniform, uniform, uniform), duration);
}

Tween Tween::ShakePosition(Transform* t, float duration, const Vec3& strength, int vibrato, float randomness,
                           bool snapping, bool fadeOut) {
    if (!t) return Log::Error("TWEEN: shake without a transform"), Tween();
    // The path: `count` segments of equal length through random offsets, from and back to the
    // start. Each offset turns from the reverse of the last by at most `randomness` degrees.
    const int count =
        std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * std::max(0.0f, duration))));
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    // The whole path is drawn now, not when the tween starts, so the order in which shakes are
    // created decides which random numbers each gets.
    std::mt19937& rng = TweenSystem::Current().Random();
    std::uniform_real_distribution<float> turn(-randomness, randomness);
    // The first and last points stay zero, which is what starts and ends the shake at the start
    // position. With vibrato 10 and 0.5 s, count is 5 and points 1 to 4 get offsets.
    std::vector<Vec3> points(count + 1, Vec3(0));
    Vec3 dir = RandomUnit(rng);
    for (int i = 1; i < count; ++i) {
        // An axis perpendicular to dir makes the turn angle the exact angle away from -dir. The
        // two fallbacks cover a random vector parallel to dir, and then a dir along z.
        Vec3 axis = glm::cross(dir, RandomUnit(rng));
        if (glm::length(axis) < 1e-4f) axis = glm::cross(dir, Vec3(0, 0, 1));
        if (glm::length(axis) < 1e-4f) axis = Vec3(1, 0, 0);
        dir = glm::normalize(glm::angleAxis(glm::radians(turn(rng)), glm::normalize(axis)) * -dir);
        // With count 5 the offsets shrink by 0.8, 0.6, 0.4 and 0.2.
        const float fade = fadeOut ? static_cast<float>(count - i) / count : 1.0f;
        Vec3 p = dir * strength * fade;
        if (snapping) p = glm::round(p);
        points[i] = p;
    }
    auto core = std::make_shared<TweenCore>();
    core->description = Describe("ShakePosition", t);
    core->ease = Ease::Linear;
    auto start = std::make_shared<Vec3>();
    core->begin = [t, start] { *start = t->LocalPosition(); };
    core->apply = [t, start, points = std::move(points), count, snapping](float e) {
        // The clamp keeps an overshooting ease inside the path. With count 5, e = 0.5 gives x =
        // 2.5, halfway between points 2 and 3.
        const float x = std::clamp(e, 0.0f, 1.0f) * count;
        // At e = 1, x equals count; the limit keeps i + 1 on the last point, reached with fraction
        // 1.
        const int i = std::min(count - 1, static_cast<int>(x));
        Vec3 offset = Lerp(points[i], points[i + 1], x - i);
        // Blending two whole offsets gives fractions again, so the blend is rounded too.
        if (snapping) offset = glm::round(offset);
        // Added to the stored start, not the current position, so offsets do not pile up from step
        // to step.
        t->SetLocalPosition(*start + offset);
    };
    return Register(std::move(core), duration, t);
}

Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    // Without a target, KillTweensOf cannot find this tween and no object's destruction ends it
    // until SetTarget is called.
    return ValueTween<float>(std::move(getter), std::move(setter), to, duration, "To(float)", nullptr);
}
Tween Tween::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration) {
    return ValueTween<Vec2>(std::move(getter), std::move(setter), to, duration, "To(Vec2)", nullptr);
}
Tween Tween::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration) {
    return ValueTween<Vec3>(std::move(getter), std::move(setter), to, duration, "To(Vec3)", nullptr);
}
Tween Tween::To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
                engine::Color to, float duration) {
    return ValueTween<engine::Color>(std::move(getter), std::move(setter), to, duration, "To(Color)",
                                     nullptr);
}

Tween Tween::Custom(std::function<void()> begin, std::function<void(float)> apply, float duration,
                    std::string description) {
    auto core = std::make_shared<TweenCore>();
    core->description = std::move(description);
    // May be empty: the system skips an empty begin.
    core->begin = std::move(begin);
    core->apply = std::move(apply);
    return Register(std::move(core), duration, nullptr);
}

int Tween::KillTweensOf(const Object* target, bool complete) {
    // Checked first because Current() goes through the engine and would add a TweenSystem if there
    // were none.
    if (!Engine::Exists()) return 0;
    return TweenSystem::Current().KillTarget(target, complete);
}

// ---- handle ----

std::shared_ptr<TweenCore> Tween::Core() const {
    auto c = m_core.lock();
    // A finished core can stay in the system's list until the current advance ends, so a
    // successful lock alone does not mean the tween is active.
    return (c && !c->finished) ? c : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto c = Core()) {
        c->ease = ease;
        // A curve that is set wins over the ease, so it has to go for the new ease to take effect.
        c->curve.reset();
    }
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    // The tween keeps its own copy, so later changes to the caller's curve do not reach it. An
    // empty curve falls back to the ease.
    if (auto c = Core()) c->curve = std::make_shared<const AnimationCurve>(curve);
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Only counts before the tween starts; a change after that has no effect.
    if (auto c = Core()) c->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto c = Core()) c->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto c = Core()) {
        // Any negative count means endless, and 0 still plays once.
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (auto c = Core()) {
        // Replaces the earlier attachment instead of adding a second one; null detaches the tween.
        c->targetLife = target ? target->Life() : nullptr;
        c->targetKey = target;
    }
    return *this;
}
Tween& Tween::SetDescription(std::string description) {
    if (auto c = Core()) c->description = std::move(description);
    return *this;
}
Tween& Tween::OnStart(std::function<void()> f) {
    // There is one slot for each kind of callback, so a second call replaces the first.
    if (auto c = Core()) c->onStart = std::move(f);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> f) {
    if (auto c = Core()) c->onUpdate = std::move(f);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> f) {
    if (auto c = Core()) c->onComplete = std::move(f);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> f) {
    if (auto c = Core()) c->onKill = std::move(f);
    return *this;
}

void Tween::Kill(bool complete) {
    if (auto c = Core()) {
        // With no engine there is no system to run callbacks, so the tween is only marked finished
        // and OnKill does not run.
        if (Engine::Exists())
            TweenSystem::Current().Kill(*c, complete);
        else
            c->finished = true;
    }
}
void Tween::Pause() {
    // A paused tween is not stepped at all, so its delay stands still too.
    if (auto c = Core()) c->paused = true;
}
void Tween::Play() {
    if (auto c = Core()) c->paused = false;
}
bool Tween::IsActive() const {
    auto c = Core();
    // After its target is destroyed a tween stays unfinished until the system next visits it,
    // hence the extra test.
    return c && !c->TargetGone();
}
bool Tween::IsPlaying() const {
    auto c = Core();
    // Also true while the delay is still running.
    return c && !c->TargetGone() && !c->paused;
}
float Tween::Elapsed() const {
    auto c = Core();
    // Reads 0 both during the delay and once the tween is finished.
    return c ? static_cast<float>(c->elapsed) : 0;
}
float Tween::Duration() const {
    auto c = Core();
    return c ? c->duration : 0;
}

}  // namespace engine
