/*
 * Sends app events to the Facebook SDK, or queues them until it is initialised, and stops game
 * time while the SDK covers the game. OnPause starts the initialisation, InitCallback then flushes
 * both queues through TrackEvent.
 */
#include "util/FBMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

void FBMgr::OnPause(bool pauseStatus) {
    if (!pauseStatus) return;
    if (engine::FacebookSdk::IsInitialized()) {
        engine::FacebookSdk::ActivateApp();
    } else {
        // Both callbacks capture `this`, so the manager must outlive them.
        engine::FacebookSdk::Init([this] { InitCallback(); }, [this](bool shown) { OnGameShown(shown); });
    }
}

void FBMgr::InitCallback() {
    if (engine::FacebookSdk::IsInitialized()) {
        engine::FacebookSdk::ActivateApp();
        TrackStoredEvent();
    } else {
        engine::Log::Error("Failed to initialize the Facebook SDK");
    }
}

void FBMgr::OnGameShown(bool isGameShown) {
    // At a time scale of 0.5, hide, hide, show ends at 0.5 again.
    if (!isGameShown) {
        // A second hide must not take the stopped clock for the scale to come back to.
        if (!m_scaleWhenHidden) m_scaleWhenHidden = engine::Time::TimeScale();
        engine::Time::SetTimeScale(0.0f);
        return;
    }
    // Shown without having been hidden: nothing of ours to undo.
    if (!m_scaleWhenHidden) return;
    engine::Time::SetTimeScale(*m_scaleWhenHidden);
    m_scaleWhenHidden.reset();
}

void FBMgr::Log_FB_Event(const std::string& eventName, const std::optional<engine::AppEventValue>& obj,
                         const std::optional<std::string>& param) {
    if (obj && param) {
        Params p{{*param, *obj}};
        TrackEvent(eventName, &p);
    } else {
        TrackEvent(eventName, nullptr);
    }
}

void FBMgr::TrackEvent(const std::string& eventName, const Params* eventParam) {
    if (engine::FacebookSdk::IsInitialized()) {
        engine::FacebookSdk::LogAppEvent(eventName, std::nullopt, eventParam);
        return;
    }
    // The pointer may refer to a local of Log_FB_Event, so the queue stores a copy of the
    // parameters.
    if (eventParam)
        storedComplexEvent.emplace_back(eventName, *eventParam);
    else
        storedEvent.push_back(eventName);
}

// Call only once the SDK is initialised, as InitCallback does: otherwise TrackEvent would append
// to the very vectors being looped over and invalidate their iterators.
void FBMgr::TrackStoredEvent() {
    for (const std::string& name : storedEvent)
        TrackEvent(name, nullptr);
    storedEvent.clear();
    for (const auto& [name, params] : storedComplexEvent)
        TrackEvent(name, &params);
    storedComplexEvent.clear();
}
