// Easing functions: how a tween's progress (0..1 of its duration) maps to the fraction of the way
// from its start value to its end value. The standard family (sine, quad, cubic, quart, quint,
// expo, circ, back, elastic, bounce, each In, Out and InOut) plus Linear.
// Promises: every ease gives exactly 0 at progress 0 and exactly 1 at progress 1; back and
// elastic overshoot in between. Tweens that set no ease use kDefaultEase.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class Ease : int32_t {
    Linear = 0,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The ease of every tween that does not choose one.
constexpr Ease kDefaultEase = Ease::OutQuad;

/// Eased fraction for progress `t`; `t` is clamped to 0..1.
float EvaluateEase(Ease ease, float t);

/// "OutQuad" -> Ease::OutQuad. Unknown names give `fallback` and set `*ok` to false.
Ease EaseFromName(const std::string& name, Ease fallback = kDefaultEase, bool* ok = nullptr);
const char* EaseName(Ease ease);

}  // namespace engine
