// Wall-clock time stamps and descriptions from the engine clock (which tests can set), and a
// listener for the TimeUpdate message. Keeps no state of its own.
#pragma once

#include <cstdint>
#include <string>

#include "frame/Payload.h"
#include "frame/Singleton.h"

class TimeMgr : public Singleton<TimeMgr> {
public:
    /// Registers OnTimeUpdate for TimeUpdate on the bus.
    void Init();
    /// Unregisters it.
    void Clear();
    /// TimeUpdate handler: reads the float at position 0 (a missing or wrong value throws to the
    /// sender) and does nothing else with it.
    void OnTimeUpdate(const Payload& objs);

    /// Time since 1970-01-01 00:00:00 UTC: seconds when `bflag`, else milliseconds, rounded to
    /// the nearest integer with halves to even.
    int64_t GetTimeStamp(bool bflag) const;
    /// The current local date and time in the C library's default date-and-time format ("%c").
    std::string GetTimeDesc() const;

    /// The rounding of GetTimeStamp for a given number of nanoseconds since the epoch.
    static int64_t RoundedTimeStamp(int64_t nanosSinceEpoch, bool seconds);

private:
    friend class Singleton<TimeMgr>;
    TimeMgr() = default;
};
