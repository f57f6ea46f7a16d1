#include "engine/analytics/GameAnalytics.h"

#include "engine/analytics/AnalyticsLog.h"

namespace engine {
namespace {
bool g_initialized = false;

const char* StatusName(GAProgressionStatus s) {
    switch (s) {
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
        case GAProgressionStatus::Undefined:
            break;
    }
    return "Undefined";
}
}  // namespace

void GameAnalytics::Initialize() {
    if (g_initialized) return;
    g_initialized = true;
    AnalyticsLog::Append("GameAnalytics", {{"event", "Initialize"}});
}

bool GameAnalytics::IsInitialized() {
    return g_initialized;
}

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& progression01) {
    nlohmann::json rec = {{"event", "Progression"},
                          {"status", StatusName(status)},
                          {"statusValue", static_cast<int>(status)},
                          {"progression01", progression01}};
    if (!g_initialized) rec["beforeInitialize"] = true;
    AnalyticsLog::Append("GameAnalytics", std::move(rec));
}

void GameAnalytics::ResetForTest() {
    g_initialized = false;
}

}  // namespace engine
