/*
 * Timers are recycled: the list grows only when none is idle. A pointer kept after its countdown
 * ended may therefore stop a later caller's delay.
 */
#include "frame/TimeDelayCtrl.h"

#include <exception>

#include "engine/assets/ComponentRegistry.h"

REGISTER_COMPONENT(TimeDelayCtrl);

// The returned timer is not reserved; until it is armed, another call can return the same one.
TimeDelayProxy* TimeDelayCtrl::GetDelay() {
    for (auto& d : m_delayList)
        if (d->IsIdle()) return d.get();
    m_delayList.push_back(std::make_unique<TimeDelayProxy>());
    return m_delayList.back().get();
}

TimeDelayProxy* TimeDelayCtrl::AddDelay(float time, std::function<void()> action) {
    TimeDelayProxy* d = GetDelay();
    d->SetData(time, std::move(action));
    return d;
}

void TimeDelayCtrl::StopDelay(TimeDelayProxy* delay) {
    if (delay) delay->Stop();
}

void TimeDelayCtrl::Update() {
    // Index loop over the live length: actions may add timers while we walk.
    for (size_t i = 0; i < m_delayList.size(); ++i) {
        try {
            // An action that adds a timer may reallocate the vector, but that moves only the
            // owning pointers, so the running timer stays in place.
            m_delayList[i]->m_Update();
        } catch (const std::exception& ex) {
            engine::Log::Error(std::string("TimeDelayCtrl: a timer's action failed: ") + ex.what());
        } catch (...) {
            engine::Log::Error("TimeDelayCtrl: a timer's action failed");
        }
    }
}
