/*
 * Supplies the calendar time, which a test can freeze, and maps locale names to languages. The
 * frozen time lives in the run state of the thread's current engine, so engines do not share it.
 * Reading and clearing it work without an engine, but setting it needs one.
 */
#include "engine/core/Clock.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>

#include "engine/core/Engine.h"

namespace engine {
namespace {
struct ClockOverride {
    std::optional<Clock::TimePoint> tp;
};

/// The current engine's override; with no engine, the real clock runs.
std::optional<Clock::TimePoint>* Override() {
    // Looked up afresh on each call, because the thread's current engine can change
    // (Engine::Scope).
    return Engine::Exists() ? &Engine::Get().RunState<ClockOverride>().tp : nullptr;
}
}  // namespace

Clock::TimePoint Clock::Now() {
    const std::optional<TimePoint>* o = Override();
    // The pointer is null without an engine, and the optional is empty without an override; both
    // cases fall back to the system clock.
    return o && *o ? **o : std::chrono::system_clock::now();
}
void Clock::SetNowForTest(TimePoint tp) {
    // Engine::Get() throws std::logic_error when this thread has no engine.
    Engine::Get().RunState<ClockOverride>().tp = tp;
}
void Clock::ClearNowForTest() {
    if (auto* o = Override()) o->reset();
}
bool Clock::IsOverridden() {
    const std::optional<TimePoint>* o = Override();
    return o && o->has_value();
}

Clock::TimePoint Clock::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 5 March 2024 is stored as 124, 2, 5.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the C library decide whether summer time applies
    // mktime also normalizes fields out of range, so 32 January becomes 1 February; "five days
    // later" can simply add to the day.
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

SystemLanguage LanguageFromLocale(const std::string& locale) {
    // "C" and "POSIX" name no language; without this test "C" would be looked up as "c" and give
    // Unknown.
    if (locale.empty() || locale == "C" || locale == "POSIX") return SystemLanguage::English;
    std::string lang;
    for (char ch : locale) {
        // The first character that is no letter ends the code, so "pt-BR" and "pt_BR.UTF-8" both
        // give "pt". The region is dropped, which is why "zh_TW" gives plain Chinese. The cast
        // matters because isalpha is undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    static const std::map<std::string, SystemLanguage> table = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
        {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
        {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
        {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
        {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
        {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
        {"nb", SystemLanguage::Norwegian},     {"no", SystemLanguage::Norwegian},
        {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
        {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
        {"hr", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
        {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    };
    auto it = table.find(lang);
    return it == table.end() ? SystemLanguage::Unknown : it->second;
}

SystemLanguage GetSystemLanguage() {
    // The first variable that is set and not empty decides, even if its language is unknown:
    // LC_ALL=xx with LANG=de_DE gives Unknown, not German.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return LanguageFromLocale(v);
    }
    return SystemLanguage::English;
}

}  // namespace engine
