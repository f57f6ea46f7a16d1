// The daily sign-in: one day of the sign-in table can be claimed per calendar day, in order, and
// claiming pays the day's reward in gold. Missed days do not reset the sequence; after the last
// day nothing more can be claimed. Stored: the number of days claimed ("SignInDay", also the
// counter of SignInDay tasks) and the date of the last claim as an ISO date ("LastSignedTime").
// A stored date that cannot be read is logged and treated as absent (as if the last claim had
// been yesterday). Day states are recomputed at start-up, by RefreshList/HasCanSign and, for the
// claimed day, by TrySign.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/Singleton.h"
#include "progress/CalendarDate.h"
#include "progress/SignInfo.h"

class SignMgr : public Singleton<SignMgr> {
public:
    static constexpr const char* LAST_SIGNED_TIME = "LastSignedTime";

    /// Computes the day interval, then builds the list.
    void Init();
    void Clear() {}
    void InitList();
    /// Computes the day interval again and refreshes every day.
    void RefreshList();
    /// RefreshList, then whether any day can be claimed now.
    bool HasCanSign();
    /// The first day whose record's Day is `day`, or null.
    SignInfo* GetSignInfo(int32_t day) const;
    /// Claims `day` if it is claimable: counts it, stores today's date and pays its reward.
    void TrySign(int32_t day);

    /// Days claimed, read from the store at every access.
    int32_t SignDay() const;
    /// Stores the days claimed; sends TaskValueChange [SignInDay] then SignDayChange [days].
    void SetSignDay(int32_t value);

    /// The stored date of the last claim (ISO), or yesterday's date when it is absent or unreadable.
    std::string LastSignedTime() const;
    void SetLastSignedTime(const std::string& value);

    /// Calendar days from the last claim's date to today.
    int dayInterval = 0;
    std::vector<std::shared_ptr<SignInfo>> signInfoList;

private:
    friend class Singleton<SignMgr>;
    SignMgr() = default;

    void ComputeDayInterval();
    /// The last claim's date; logs a stored text that is not a date and answers yesterday.
    CalendarDate LastSignedDate() const;
};
