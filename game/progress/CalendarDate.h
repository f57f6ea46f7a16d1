// A local calendar date (no time of day), as the daily sign-in counts days. "Today" comes from the
// engine's settable clock, read in the process time zone. The stored form is the ISO date
// "YYYY-MM-DD", which does not depend on the locale. Differences count calendar days, so a day on
// which the clocks change still counts as exactly one.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class CalendarDate {
public:
    CalendarDate() = default;
    explicit CalendarDate(std::chrono::year_month_day ymd) : m_ymd(ymd) {}

    /// The local date of engine::Clock::Now().
    static CalendarDate Today();
    /// Exactly "YYYY-MM-DD" naming a real date; nothing for any other text.
    static std::optional<CalendarDate> FromIso(std::string_view text);

    std::string ToIso() const;
    /// This date moved by `days` (negative to go back).
    CalendarDate AddDays(int days) const;
    /// Whole calendar days from `from` to this date (negative when `from` is later).
    int DaysSince(const CalendarDate& from) const;

    std::chrono::year_month_day Ymd() const { return m_ymd; }
    bool operator==(const CalendarDate&) const = default;

private:
    std::chrono::year_month_day m_ymd{std::chrono::year{1970}, std::chrono::month{1}, std::chrono::day{1}};
};
