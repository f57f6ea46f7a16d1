/*
 * Turns clock readings and stored text into calendar dates and back, and counts the days between
 * them. Arithmetic goes through sys_days, a plain day count, so month lengths and leap years need
 * no handling here, while parsing and printing keep to one fixed form.
 */
#include "progress/CalendarDate.h"

#include <cstdio>
#include <ctime>

#include "engine/core/Clock.h"

using namespace std::chrono;

CalendarDate CalendarDate::Today() {
    const std::time_t now = system_clock::to_time_t(engine::Clock::Now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0, so both are shifted: 126, 0 and 5 become
    // 2026-01-05.
    return CalendarDate(year_month_day{year{local.tm_year + 1900},
                                       month{static_cast<unsigned>(local.tm_mon + 1)},
                                       day{static_cast<unsigned>(local.tm_mday)}});
}

std::optional<CalendarDate> CalendarDate::FromIso(std::string_view text) {
    // The length is tested first, which keeps the fixed indexes here and in digits inside the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto digits = [&](size_t from, size_t count) -> std::optional<int> {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    std::optional<int> y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (!y || !m || !d) return std::nullopt;
    year_month_day ymd{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    // Digits alone would let 2023-02-29 through; ok() turns it away.
    if (!ymd.ok()) return std::nullopt;
    return CalendarDate(ymd);
}

std::string CalendarDate::ToIso() const {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(m_ymd.year()),
                  static_cast<unsigned>(m_ymd.month()), static_cast<unsigned>(m_ymd.day()));
    return text;
}

CalendarDate CalendarDate::AddDays(int days) const {
    return CalendarDate(year_month_day{sys_days{m_ymd} + std::chrono::days{days}});
}

int CalendarDate::DaysSince(const CalendarDate& from) const {
    return static_cast<int>((sys_days{m_ymd} - sys_days{from.m_ymd}).count());
}
