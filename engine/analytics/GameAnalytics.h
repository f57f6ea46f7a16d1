// Our stand-in for the game-analytics service: initialisation and progression events, delivered
// to the analytics log (see AnalyticsLog.h). Events before Initialize are still written and
// marked as such, as a real SDK would drop or queue them; the game always initialises first.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class GAProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class GameAnalytics {
public:
    static void Initialize();
    static bool IsInitialized();
    /// One progression event; only the first progression level is used by the game.
    static void NewProgressionEvent(GAProgressionStatus status, const std::string& progression01);
};

}  // namespace engine
