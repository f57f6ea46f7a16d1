#include "progress/SignMgr.h"

#include "data/LocalSave.h"
#include "engine/core/Log.h"
#include "frame/Send.h"
#include "progress/CurrencyMgr.h"
#include "progress/TaskType.h"

void SignMgr::Init() {
    ComputeDayInterval();
    InitList();
}

void SignMgr::InitList() {
    signInfoList.clear();
    for (const auto& [day, ref] : RefSign::cacheMap())
        signInfoList.push_back(std::make_shared<SignInfo>(ref));
}

void SignMgr::RefreshList() {
    ComputeDayInterval();
    for (const auto& info : signInfoList)
        info->Refresh();
}

bool SignMgr::HasCanSign() {
    RefreshList();
    for (const auto& info : signInfoList) {
        if (info->signState == SignState::CanSign) return true;
    }
    return false;
}

SignInfo* SignMgr::GetSignInfo(int32_t day) const {
    for (const auto& info : signInfoList) {
        if (info->refSign->Day == day) return info.get();
    }
    return nullptr;
}

void SignMgr::TrySign(int32_t day) {
    SignInfo* info = GetSignInfo(day);
    if (!info) {
        engine::Log::Error("signInfo is null:" + std::to_string(day));
        return;
    }
    if (info->signState != SignState::CanSign) return;
    // Keep the record: the messages below may make their receivers rebuild the list.
    const std::shared_ptr<RefSign> ref = info->refSign;
    LocalSave::Batch batch;  // the day, its date and its gold are stored together or not at all
    // The date goes in before the day count: the count's messages make the sign-in window re-list
    // the days, and with yesterday's date still stored the next day would read as claimable today.
    SetLastSignedTime(CalendarDate::Today().ToIso());
    SetSignDay(SignDay() + 1);
    ComputeDayInterval();
    if (SignInfo* again = GetSignInfo(day)) again->Refresh();
    CurrencyMgr& currency = CurrencyMgr::Instance();
    currency.AddGold(ref->RewardNum);
}

int32_t SignMgr::SignDay() const {
    return LocalSave::GetCounter(TaskType::SignInDay);
}

void SignMgr::SetSignDay(int32_t value) {
    LocalSave::SetInt(TaskType::SignInDay, value);
    Send::SendMsg(SendType::TaskValueChange, {TaskType::SignInDay});
    Send::SendMsg(SendType::SignDayChange, {SignDay()});
}

std::string SignMgr::LastSignedTime() const {
    return LastSignedDate().ToIso();
}

void SignMgr::SetLastSignedTime(const std::string& value) {
    LocalSave::SetString(LAST_SIGNED_TIME, value);
}

CalendarDate SignMgr::LastSignedDate() const {
    const CalendarDate yesterday = CalendarDate::Today().AddDays(-1);
    if (!LocalSave::HasKey(LAST_SIGNED_TIME)) return yesterday;
    const std::string stored = LocalSave::GetString(LAST_SIGNED_TIME, "");
    if (std::optional<CalendarDate> date = CalendarDate::FromIso(stored)) return *date;
    engine::Log::Error("LastSignedTime is not a date, taken as absent: \"" + stored + "\"");
    return yesterday;
}

void SignMgr::ComputeDayInterval() {
    dayInterval = CalendarDate::Today().DaysSince(LastSignedDate());
}
