/*
 * Drives coroutines step by step for host components. Start takes ownership of a coroutine, stores
 * it in m_entries and runs its first step; ResumeDue later resumes those whose wait is over. An
 * await_suspend writes what the routine waits for into its promise, WaitOver compares that with
 * the clock or with another entry, and Step resumes the routine and deals with its end. Entries
 * are looked up by id again after a resume, because routine code can start or stop others and so
 * move elements of m_entries.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
    // A finished entry has had its handle cleared by Finish, so its coroutine frame is not
    // destroyed twice.
    for (Entry& e : m_entries)
        if (e.handle) e.handle.destroy();
}

RoutineScheduler& RoutineScheduler::Current() {
    if (!Engine::Exists()) throw std::logic_error("no engine: routines need a running Engine");
    return Engine::Get().routines();
}

RoutineHandle RoutineScheduler::Start(Component* host, Routine routine, std::string name) {
    if (!routine.Valid()) return {};
    // Ids count up from 1, which leaves 0 for the empty handle and keeps an old handle from
    // matching a newer routine. The returned handle may belong to a routine that already ended in
    // its first step.
    const uint64_t id = m_nextId++;
    m_entries.push_back(Entry{id, routine.Release(), host, std::move(name)});
    Step(id);  // the first step runs inside the start call
    return RoutineHandle{id};
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) {
    for (Entry& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) const {
    for (const Entry& e : m_entries)
        if (e.id == id) return &e;
    return nullptr;
}

void RoutineScheduler::Step(uint64_t id) {
    Entry* e = Find(id);
    if (!e || e->finished) return;
    Routine::Handle h = e->handle;
    e->running = true;
    h.promise().wait = RoutineWait{};
    h.resume();
    // The vector may have grown while the routine ran (it may have started others).
    e = Find(id);
    // The entry is still there: while running is set, Stop only records a request, so neither
    // Finish nor Compact removes it.
    e->running = false;
    if (h.done()) {
        // final_suspend keeps the ended coroutine's frame in place, so its promise can still be
        // read; Finish destroys it, hence the log comes first.
        if (auto err = h.promise().error) {
            std::string what = "unknown failure";
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                what = ex.what();
            } catch (...) {
            }
            Log::Error("ROUTINE: [" + (e->name.empty() ? std::string("routine") : e->name) +
                       "] ended by a failure: " + what);
        }
        Finish(*e);
    } else if (e->stopRequested) {
        Finish(*e);
    }
}

void RoutineScheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    if (e.handle) e.handle.destroy();
    e.handle = {};
    // Erasing moves other entries, so a caller must not use its Entry reference afterwards. During
    // a pass the entry stays, marked finished, until ResumeDue compacts.
    if (!m_inPass) Compact();
}

void RoutineScheduler::Compact() {
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.finished; }),
        m_entries.end());
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    Entry* e = Find(handle.id);
    if (!e || e->finished) return;
    if (e->running) {
        e->stopRequested = true;  // a routine stopping itself ends when its step returns
        return;
    }
    Finish(*e);
}

void RoutineScheduler::StopById(const Component* host, const void* routineId) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& e = m_entries[i];
        if (!e.finished && e.host == host && e.handle && e.handle.address() == routineId) {
            Stop(RoutineHandle{e.id});
            return;
        }
    }
}

void RoutineScheduler::StopNamed(const Component* host, const std::string& name) {
    // Ids are collected first since each Stop may compact m_entries, which would invalidate the
    // loop's iterators.
    std::vector<uint64_t> ids;
    for (const Entry& e : m_entries)
        if (!e.finished && e.host == host && e.name == name) ids.push_back(e.id);
    for (uint64_t id : ids)
        Stop(RoutineHandle{id});
}

void RoutineScheduler::StopAll(const Component* host) {
    std::vector<uint64_t> ids;
    for (const Entry& e : m_entries)
        if (!e.finished && e.host == host) ids.push_back(e.id);
    for (uint64_t id : ids)
        Stop(RoutineHandle{id});
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    const Entry* e = Find(handle.id);
    return e && !e->finished;
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.finished; }));
}

bool RoutineScheduler::WaitOver(const Entry& e) const {
    const RoutineWait& w = e.handle.promise().wait;
    const Time::State& t = Time::Raw();
    constexpr double kTolerance = 1e-9;
    switch (w.kind) {
        case RoutineWaitKind::None:
        case RoutineWaitKind::NextFrame:
            return t.frame > w.frame;
        case RoutineWaitKind::ScaledSeconds:
            // The frame test makes even WaitSeconds(0) wait for a later frame. Example: 1.5
            // seconds begun at scaledTime 4.0 give until = 5.5, and the tolerance lets
            // 5.4999999995 pass, so a tiny rounding shortfall does not cost an extra frame.
            return t.frame > w.frame && t.scaledTime + kTolerance >= w.until;
        case RoutineWaitKind::RealSeconds:
            return t.frame > w.frame && t.unscaledTime + kTolerance >= w.until;
        case RoutineWaitKind::Routine:
            // No frame test here: ResumeDue goes in start order, so when routine 3 ends in a pass,
            // routine 5 waiting on it resumes in that same pass, while routine 2 waiting on it
            // resumes in the next.
            return !IsRunning(RoutineHandle{w.routine});
    }
    return true;
}

void RoutineScheduler::ResumeDue() {
    // Routines started during this pass already ran their first step; they wait for the next.
    std::vector<uint64_t> ids;
    ids.reserve(m_entries.size());
    for (const Entry& e : m_entries)
        if (!e.finished) ids.push_back(e.id);
    m_inPass = true;
    for (uint64_t id : ids) {
        Entry* e = Find(id);
        if (!e || e->finished || !e->handle) continue;
        if (WaitOver(*e)) Step(id);
    }
    m_inPass = false;
    Compact();
}

// ---- awaitables ----

void NextFrame::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wait = RoutineWait{RoutineWaitKind::NextFrame, 0, 0, Time::Raw().frame};
}

void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wait =
        RoutineWait{RoutineWaitKind::ScaledSeconds, Time::Raw().scaledTime + seconds, 0, Time::Raw().frame};
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wait =
        RoutineWait{RoutineWaitKind::RealSeconds, Time::Raw().unscaledTime + seconds, 0, Time::Raw().frame};
}

bool RoutineHandle::await_ready() const noexcept {
    return id == 0 || !RoutineScheduler::Current().IsRunning(*this);
}

void RoutineHandle::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wait = RoutineWait{RoutineWaitKind::Routine, 0, id, Time::Raw().frame};
}

}  // namespace engine
