/*
 * Random picks, smoothing, timed routines and display text. RangeWithMax and the header's weighted
 * pick share DrawBelow, which leaves the int generator for the raw 64-bit sequence when the bound
 * is too large. FlashGo and DelayCallBack build their routine through the matching Co method and
 * hand it to CoDelegator, which gives back the handle. The coroutine bodies are file-local
 * functions that own their arguments across the waits.
 */
#include "util/ToolMgr.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frame/CoDelegator.h"

int ToolMgr::RandomRange(const std::vector<int>& list) {
    if (list.empty()) {
        engine::Log::Error("getrandom list is null");
        return 0;
    }
    if (list.size() == 1) return list[0];
    return RangeWithMax(list[0], list[1]);
}

int ToolMgr::SumList(const std::vector<int>& list) const {
    int sum = 0;
    for (int v : list)
        sum += v;
    return sum;
}

// Adds in 64 bits because weights that each fit an int may not fit together: two of 2000000000
// make 4000000000.
int64_t ToolMgr::SumList64(const std::vector<int>& list) {
    int64_t sum = 0;
    for (int v : list)
        sum += v;
    return sum;
}

int64_t ToolMgr::DrawBelow(int64_t bound) {
    if (bound <= std::numeric_limits<int>::max()) return engine::Random::Range(0, static_cast<int>(bound));
    // Weights of many ints can add up past the int range: draw from the raw sequence instead.
    const uint64_t b = static_cast<uint64_t>(bound);
    // The largest multiple of b that fits; values from there up are redrawn so that every
    // remainder is equally likely. On a small scale, with a top value of 10 and b = 3 the limit is
    // 9, and 0 to 8 give each remainder three times.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % b;
    uint64_t v;
    do {
        v = engine::Random::Next();
    } while (v >= limit);
    return static_cast<int64_t>(v % b);
}

float ToolMgr::DampenFactor(float dampening, float elapsed) {
    // The exponential makes smoothing independent of the frame rate: two steps of 0.05 s leave the
    // same share of the distance as one of 0.1 s. Dampening 5 over 0.1 s gives about 0.39.
    return 1.0f - std::exp(-dampening * elapsed);
}

float ToolMgr::Dampen(float current, float target, float dampening, float elapsed, float minStep) {
    const float distance = std::fabs(target - current);
    // The exponential part alone would only approach the target; the minStep part, a speed in
    // units per second, lets the move finish. From 0 to 10 with dampening 5, elapsed 0.1 and
    // minStep 2, the step is about 3.93 + 0.2 = 4.13.
    const float step = distance * DampenFactor(dampening, elapsed) + minStep * elapsed;
    if (step >= distance) return target;
    return current < target ? current + step : current - step;
}

int ToolMgr::Range(int min, int max) {
    return engine::Random::Range(min, max);
}

int ToolMgr::RangeWithMax(int min, int max) {
    if (min > max) std::swap(min, max);
    // Both ends included: the span can be one more than an int holds (the whole int range), so it
    // is counted, drawn and added back in 64 bits. Within an int it is the same draw as Range.
    const int64_t span = static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1;
    // For -3 and 5 the span is 9, so the draw of 0 to 8 lands on -3 to 5.
    return static_cast<int>(static_cast<int64_t>(min) + DrawBelow(span));
}

bool ToolMgr::RangeTrueOrFalse() {
    return engine::Random::Value() >= 0.5f;
}

engine::RoutineHandle ToolMgr::FlashGo(engine::GameObject* go, int flashNum) {
    return CoDelegator::Coroutine(COFlashGo(go, flashNum), "COFlashGo");
}

namespace {
// Holds a Ref rather than a raw pointer because the object may be destroyed during either wait; it
// is tested again after each one, before it is touched.
engine::Routine FlashRoutine(engine::Ref<engine::GameObject> go, int flashNum) {
    for (int i = 0; i <= flashNum; ++i) {
        if (!go) co_return;
        go->SetActive(false);
        co_await engine::WaitSeconds(0.05);
        if (!go) co_return;
        go->SetActive(true);
        co_await engine::WaitSeconds(0.05);
    }
}

// The callback is taken by value so that the coroutine frame keeps it alive until the wait ends.
engine::Routine DelayedCall(std::function<void()> callBack, float delayTime) {
    co_await engine::WaitSeconds(delayTime);
    if (callBack) callBack();
}
}  // namespace

engine::Routine ToolMgr::COFlashGo(engine::GameObject* go, int flashNum) {
    return FlashRoutine(engine::Ref<engine::GameObject>(go), flashNum);
}

engine::RoutineHandle ToolMgr::DelayCallBack(std::function<void()> callBack, float delayTime) {
    return CoDelegator::Coroutine(CoDelayCallBack(std::move(callBack), delayTime), "CoDelayCallBack");
}

engine::Routine ToolMgr::CoDelayCallBack(std::function<void()> callBack, float delayTime) {
    return DelayedCall(std::move(callBack), delayTime);
}

std::string ToolMgr::GetTimeDesc(float _second, bool containZero) const {
    // NaN fails every comparison, so the negated test catches it where _second <= 0 would let it
    // through.
    if (!(_second > 0)) _second = 0;  // negative and NaN alike
    // Tests the unrounded value: 0.4 is not zero and gives "00:00" even without containZero.
    if (_second == 0 && !containZero) return "--:--";
    // The cap keeps the cast within int64_t, since converting a larger float or infinity would be
    // undefined.
    const int64_t s = static_cast<int64_t>(std::min(_second, 9.0e15f));
    const int64_t m = s / 60;
    const int64_t r = s - 60 * m;
    // 599 s is 9 min 59 s, the last value with a one-digit minute, so it becomes "09:59".
    const std::string minutes = (s <= 599 ? "0" : "") + std::to_string(m);
    const std::string seconds = (r <= 9 ? "0" : "") + std::to_string(r);
    return minutes + ":" + seconds;
}

std::string ToolMgr::GetLangDesc(engine::SystemLanguage lang) const {
    using L = engine::SystemLanguage;
    switch (lang) {
        case L::Chinese:
            return "中文";
        case L::Dutch:
            return "Nederlands";
        case L::French:
            return "Français";
        case L::German:
            return "Deutsch";
        case L::Greek:
            return "Ελληνικά";
        case L::Italian:
            return "Italiano";
        case L::Japanese:
            return "日本語";
        case L::Korean:
            return "한국어";
        case L::Portuguese:
            return "Português (BR)";
        case L::Romanian:
            return "Română";
        case L::Russian:
            return "Русский";
        case L::SerboCroatian:
            return "Srpskohrvatski";
        case L::Spanish:
            return "Español (ES)";
        case L::Turkish:
            return "Türkçe";
        case L::Ukrainian:
            return "Українська";
        default:
            return "English";
    }
}
