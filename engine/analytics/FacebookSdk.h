// Our stand-in for the social SDK that the game reports app events to: initialised or not,
// initialisation with a completion and a hide callback, app activation, app events with
// parameters. Everything is written to the analytics log (AnalyticsLog.h); nothing leaves the
// machine. Initialisation completes at once, inside Init, unless a test made it fail.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using AppEventValue = std::variant<int, float, double, bool, std::string>;
using AppEventParams = std::map<std::string, AppEventValue>;

class FacebookSdk {
public:
    static bool IsInitialized();
    /// Initialises; calls `onInitComplete` when done (also on failure: IsInitialized tells).
    /// `onGameShown` is kept and called with whether the game is shown when the SDK covers or
    /// uncovers the game (ours never does unless a test calls SimulateHide).
    static void Init(std::function<void()> onInitComplete, std::function<void(bool isGameShown)> onGameShown);
    static void ActivateApp();
    static void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                            const AppEventParams* params);

    // ---- tests ----
    static void SetInitFailsForTest(bool fails);
    static void SimulateHide(bool isGameShown);
};

}  // namespace engine
