/*
 * Turns each SDK call into a JSON record and passes it to AnalyticsLog, without checking that Init
 * came first. The initialised flag, the forced-failure switch and the hide callback share one
 * State in the current Engine, so SetInitFailsForTest affects only later Init calls.
 */
#include "engine/analytics/FacebookSdk.h"

#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsLog.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
struct State {
    bool initialized = false;
    bool initFails = false;
    std::function<void(bool)> onGameShown;
};
State& St() {
    return Engine::Get().RunState<State>();
}

nlohmann::json ToJson(const AppEventValue& v) {
    // The visit keeps the held type, so a bool is written as true or false and an int as a number.
    return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}
}  // namespace

bool FacebookSdk::IsInitialized() {
    return St().initialized;
}

void FacebookSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> onGameShown) {
    State& s = St();
    s.onGameShown = std::move(onGameShown);
    // Set before the callback runs, so onInitComplete can already ask IsInitialized for the
    // outcome.
    s.initialized = !s.initFails;
    AnalyticsLog::Append("Facebook", {{"event", "Init"}, {"success", s.initialized}});
    if (onInitComplete) onInitComplete();
}

void FacebookSdk::ActivateApp() {
    AnalyticsLog::Append("Facebook", {{"event", "ActivateApp"}});
}

void FacebookSdk::LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                              const AppEventParams* params) {
    nlohmann::json rec = {{"event", "AppEvent"}, {"name", name}};
    if (valueToSum) rec["valueToSum"] = *valueToSum;
    // Starts as an object so that null or empty params are written as {} and not as null.
    nlohmann::json p = nlohmann::json::object();
    if (params)
        for (const auto& [k, v] : *params)
            p[k] = ToJson(v);
    rec["parameters"] = std::move(p);
    AnalyticsLog::Append("Facebook", std::move(rec));
}

void FacebookSdk::SetInitFailsForTest(bool fails) {
    St().initFails = fails;
}

void FacebookSdk::SimulateHide(bool isGameShown) {
    if (St().onGameShown) St().onGameShown(isGameShown);
}

}  // namespace engine
