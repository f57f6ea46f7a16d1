// General helpers of the framework: random picks from lists (through the engine's seeded
// generator), smoothing, blink and callback routines on the routine host, a minutes:seconds
// text, and display names of system languages. Keeps no state.
//
// Picks from an empty list log "getrandom list is null" and return the element type's default.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "frame/Singleton.h"

class ToolMgr : public Singleton<ToolMgr> {
public:
    void Init() {}
    void Clear() {}

    /// [] logs and gives 0; [a] gives a; otherwise a random integer between list[0] and list[1],
    /// both included (in either order); further elements are ignored.
    int RandomRange(const std::vector<int>& list);

    /// Removes a uniformly chosen element from `list` and returns it.
    template <class T>
    T RandomAndRemove(std::vector<T>& list) {
        if (list.empty()) {
            engine::Log::Error("getrandom list is null");
            return T{};
        }
        const int index = engine::Random::Range(0, static_cast<int>(list.size()));
        T picked = std::move(list[static_cast<size_t>(index)]);
        list.erase(list.begin() + index);
        return picked;
    }

    /// An element of `list` drawn with the matching weight of `weightList`. One element: that
    /// element. Counts differ: logs "list and weight count is unique" and gives list[0]. Weights
    /// adding up to 0 or less give T's default without drawing a number.
    template <class T>
    T RandomWithWeight(const std::vector<T>& list, const std::vector<int>& weightList) {
        if (list.empty()) {
            engine::Log::Error("getrandom list is null");
            return T{};
        }
        if (list.size() == 1) return list[0];
        if (list.size() != weightList.size()) {
            engine::Log::Error("list and weight count is unique");
            return list[0];
        }
        const int64_t total = SumList64(weightList);
        if (total <= 0) return T{};
        const int64_t r = DrawBelow(total);
        int64_t sum = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            sum += weightList[i];
            if (sum > r) return list[i];
        }
        return T{};  // only reachable with negative weights
    }

    /// Sum of the elements; 0 for an empty list.
    int SumList(const std::vector<int>& list) const;

    /// `current` moved toward `target` by at most |target - current| * DampenFactor + minStep *
    /// elapsed, never past `target`.
    static float Dampen(float current, float target, float dampening, float elapsed, float minStep);
    /// 1 - e^(-dampening * elapsed).
    static float DampenFactor(float dampening, float elapsed);
    /// Random integer, `min` included, `max` excluded (`min` when `max` <= `min`).
    static int Range(int min, int max);
    /// Random integer, both ends included (in either order).
    static int RangeWithMax(int min, int max);
    /// True when a random value drawn from [0, 1] is at least 0.5.
    static bool RangeTrueOrFalse();

    /// Starts COFlashGo on the routine host.
    engine::RoutineHandle FlashGo(engine::GameObject* go, int flashNum);
    /// flashNum + 1 blinks (hide, 0.05 s, show, 0.05 s, in scaled time), ending shown; a negative
    /// flashNum does nothing. Stops early, quietly, if `go` is destroyed meanwhile.
    engine::Routine COFlashGo(engine::GameObject* go, int flashNum);

    /// Starts CoDelayCallBack on the routine host.
    engine::RoutineHandle DelayCallBack(std::function<void()> callBack, float delayTime);
    /// Waits `delayTime` scaled seconds, then calls `callBack` once if there is one.
    engine::Routine CoDelayCallBack(std::function<void()> callBack, float delayTime);

    /// "mm:ss" of whole seconds (75.9 gives "01:15", 600 gives "10:00"); 0 without `containZero`
    /// gives "--:--". Negative or not-a-number seconds count as 0.
    std::string GetTimeDesc(float _second, bool containZero) const;
    /// Display name of a system language ("English" for any language without its own).
    std::string GetLangDesc(engine::SystemLanguage lang) const;

private:
    friend class Singleton<ToolMgr>;
    ToolMgr() = default;

    static int64_t SumList64(const std::vector<int>& list);
    /// A random integer in [0, bound), bound > 0.
    static int64_t DrawBelow(int64_t bound);
};
