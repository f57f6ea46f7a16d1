// The game's side of the social SDK: builds event parameters and holds back events logged
// before the SDK is ready, sending them once its initialisation succeeds (plain events first,
// then events with parameters, each list in logging order).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/analytics/FacebookSdk.h"
#include "frame/Singleton.h"

class FBMgr : public Singleton<FBMgr> {
public:
    using Params = engine::AppEventParams;

    void Init() {}
    /// The host calls this when the game loses focus (true) and regains it (false).
    void OnPause(bool pauseStatus);
    void InitCallback();
    /// The SDK covers (false) or uncovers (true) the game: time stops while it is hidden, and
    /// showing it again restores the time scale that was in force when it was hidden (a pause or
    /// a slow motion included), not a plain 1.
    void OnGameShown(bool isGameShown);
    /// With both a value and a parameter name: an event with that one parameter; else a plain one.
    void Log_FB_Event(const std::string& eventName,
                      const std::optional<engine::AppEventValue>& obj = std::nullopt,
                      const std::optional<std::string>& param = std::nullopt);
    void TrackEvent(const std::string& eventName, const Params* eventParam);
    void TrackStoredEvent();

    std::vector<std::string> storedEvent;
    std::vector<std::pair<std::string, Params>> storedComplexEvent;

private:
    /// The time scale in force when the game was hidden; empty while it is shown.
    std::optional<float> m_scaleWhenHidden;
};
