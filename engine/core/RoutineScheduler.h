// Runs the routines started on host components. Owned by the Engine; resumed at frame step 6.
// A routine stops when it returns, when it throws (logged), when it is stopped, or when its host
// component is destroyed or its object deactivated.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    static RoutineScheduler& Current();

    RoutineHandle Start(Component* host, Routine routine, std::string name);
    void Stop(RoutineHandle handle);
    void StopById(const Component* host, const void* routineId);
    void StopNamed(const Component* host, const std::string& name);
    void StopAll(const Component* host);
    /// Whether the routine with this handle has started and not yet ended.
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const;

    /// Resumes every routine whose wait is over (frame step 6).
    void ResumeDue();

private:
    struct Entry {
        uint64_t id;
        Routine::Handle handle;
        const Component* host;
        std::string name;
        bool finished = false;
        bool running = false;
        bool stopRequested = false;
    };
    Entry* Find(uint64_t id);
    const Entry* Find(uint64_t id) const;
    void Step(uint64_t id);
    void Finish(Entry& e);
    bool WaitOver(const Entry& e) const;
    void Compact();

    std::vector<Entry> m_entries;
    uint64_t m_nextId = 1;
    bool m_inPass = false;
};

}  // namespace engine
