/*
 * Writes initialisation and progression events to AnalyticsLog, with one flag in the current
 * Engine's run state deciding two things: whether Initialize still has work to do, and whether a
 * progression record is marked as early.
 */
#include "engine/analytics/GameAnalytics.h"

#include "engine/analytics/AnalyticsLog.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
struct State {
    bool initialized = false;
};
bool& Initialized() {
    return Engine::Get().RunState<State>().initialized;
}

const char* StatusName(GAProgressionStatus s) {
    switch (s) {
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
        // Leaves the switch for the shared return below, which also serves a number cast to the
        // enum that matches no case.
        case GAProgressionStatus::Undefined:
            break;
    }
    return "Undefined";
}
}  // namespace

void GameAnalytics::Initialize() {
    // Repeated calls write no second Initialize record.
    if (Initialized()) return;
    Initialized() = true;
    AnalyticsLog::Append("GameAnalytics", {{"event", "Initialize"}});
}

bool GameAnalytics::IsInitialized() {
    return Initialized();
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    nlohmann::json rec = {{"event", "Progression"},
                          {"status", StatusName(status)},
                          {"statusValue", static_cast<int>(status)},
                          {"progression01", progression01}};
    // The key is added only to early events; its absence means Initialize had already run.
    if (!Initialized()) rec["beforeInitialize"] = true;
    AnalyticsLog::Append("GameAnalytics", std::move(rec));
}

}  // namespace engine
