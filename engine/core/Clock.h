// The calendar clock and the system language. Game code asks this clock for "now" instead of the
// system clock, so that tests can set the date ("the next day", "five days later").
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// The current date and time: the system clock, or the time a test set.
    static TimePoint Now();
    /// From now on Now() returns `tp` (it does not advance by itself).
    static void SetNowForTest(TimePoint tp);
    static void ClearNowForTest();
    static bool IsOverridden();

    /// A local date and time as a time point (month 1-12, day 1-31), using the process time zone.
    static TimePoint FromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
};

/// Language codes of the platform, in its fixed numbering (Chinese 6, Dutch 9, English 10,
/// French 14, German 15, ... Ukrainian 38, Unknown 42).
enum class SystemLanguage : int32_t {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

/// The system language from the environment's locale (LC_ALL, LC_MESSAGES, LANG); English when
/// none is set, Unknown for a language outside the list.
SystemLanguage GetSystemLanguage();
/// The same mapping for a locale text such as "de_DE.UTF-8" or "pt-BR".
SystemLanguage LanguageFromLocale(const std::string& locale);

}  // namespace engine
