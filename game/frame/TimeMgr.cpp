/*
 * Reads the engine clock afresh on each call and turns it into a number or a text; GetTimeStamp
 * leaves its rounding to RoundedTimeStamp, which works on integers alone.
 */
#include "frame/TimeMgr.h"

#include <chrono>
#include <ctime>

#include "engine/core/Clock.h"
#include "frame/Send.h"

void TimeMgr::Init() {
    Send::RegisterMsg(SendType::TimeUpdate, BroadcastCallBack(this, &TimeMgr::OnTimeUpdate));
}

void TimeMgr::Clear() {
    Send::UnregisterMsg(SendType::TimeUpdate, BroadcastCallBack(this, &TimeMgr::OnTimeUpdate));
}

void TimeMgr::OnTimeUpdate(const Payload& objs) {
    (void)PayloadAt<float>(objs, 0);
}

int64_t TimeMgr::RoundedTimeStamp(int64_t nanos, bool seconds) {
    const int64_t unit = seconds ? 1'000'000'000 : 1'000'000;
    // Floor division, so the remainder is in [0, unit) also before the epoch.
    int64_t q = nanos / unit;
    int64_t r = nanos % unit;
    if (r < 0) {
        r += unit;
        --q;
    }
    // Comparing twice the remainder with the unit finds exact halves without floating point. In
    // milliseconds, 2'500'000 ns stays 2, 3'500'000 becomes 4, and -1'500'000 (floored to -2,
    // remainder 500'000) stays -2.
    const int64_t twice = 2 * r;
    if (twice > unit || (twice == unit && (q % 2 != 0))) ++q;
    return q;
}

int64_t TimeMgr::GetTimeStamp(bool bflag) const {
    const auto since = engine::Clock::Now().time_since_epoch();
    const int64_t nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return RoundedTimeStamp(nanos, bflag);
}

std::string TimeMgr::GetTimeDesc() const {
    const std::time_t t = std::chrono::system_clock::to_time_t(engine::Clock::Now());
    std::tm local{};
    // localtime_r fills the caller's struct, where localtime would share a static one between
    // threads.
    localtime_r(&t, &local);
    char buf[128];
    // strftime returns 0 if the text does not fit, which yields an empty string.
    const size_t n = std::strftime(buf, sizeof buf, "%c", &local);
    return std::string(buf, n);
}
