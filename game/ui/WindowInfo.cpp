/*
 * Fills a window's settings from its template and turns the two enumerations into printable names.
 * Reading and printing share the same name tables, with ReadEnum serving all three enumeration
 * fields.
 */
#include "ui/WindowInfo.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/assets/TemplateFields.h"
#include "engine/core/Log.h"

REGISTER_COMPONENT(WindowInfo);

namespace {

// The position is the enumerator's number, so the order must follow WindowType: "Tips" at index 2
// is read as WindowType::Tips.
constexpr std::array<const char*, 4> kWindowTypeNames = {"Normal", "Modal", "Tips", "System"};

// Same rule for OpenAnimType: "Alpha" at index 3 must stay number 3.
constexpr std::array<const char*, 6> kOpenAnimNames = {"None",  "Position",      "Scale",
                                                       "Alpha", "ScaleAndAlpha", "Custom"};

// An enumeration field given by name or by number. Numbers pass unchecked: an out-of-range window
// type is meaningful (the window then stays where it was made).
template <size_t N>
int ReadEnum(const engine::TemplateFields& fields, const std::string& name,
             const std::array<const char*, N>& names, int def) {
    // A null value takes the default silently; only a value that is present but unusable is
    // logged.
    const nlohmann::json& raw = fields.Raw(name);
    if (raw.is_null()) return def;
    // A number written as 1.0 is a float to the JSON library, so it fails this test and ends at
    // the error below.
    if (raw.is_number_integer()) return raw.get<int>();
    if (raw.is_string()) {
        const std::string text = raw.get<std::string>();
        for (size_t i = 0; i < N; ++i)
            if (text == names[i]) return static_cast<int>(i);
    }
    // `def` also indexes `names` here, so it must lie in 0..N-1.
    engine::Log::Error("WindowInfo: [" + fields.TemplatePath() + "] field " + name + " has unknown value " +
                       raw.dump() + "; using " + names[static_cast<size_t>(def)]);
    return def;
}

}  // namespace

const char* WindowTypeName(WindowType type) {
    const int i = static_cast<int>(type);
    // The range check is needed because ReadEnum passes numbers unchecked: 7 gives "Unknown"
    // instead of reading past the table.
    return i >= 0 && i < static_cast<int>(kWindowTypeNames.size()) ? kWindowTypeNames[i] : "Unknown";
}

const char* OpenAnimTypeName(OpenAnimType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(kOpenAnimNames.size()) ? kOpenAnimNames[i] : "Unknown";
}

void WindowInfo::LoadFields(const engine::TemplateFields& fields) {
    windowType = static_cast<WindowType>(ReadEnum(fields, "windowType", kWindowTypeNames, 0));
    animType = static_cast<OpenAnimType>(ReadEnum(fields, "animType", kOpenAnimNames, 0));
    closeAnimType = static_cast<OpenAnimType>(ReadEnum(fields, "closeAnimType", kOpenAnimNames, 0));
    animTime = fields.GetFloat("animTime", animTime);
    if (animTime < 0) animTime = 0;
    closeOnEmpty = fields.GetBool("closeOnEmpty", closeOnEmpty);
    mask = fields.GetBool("mask", mask);
    defaultPos = fields.GetVec3("defaultPos", defaultPos);
    openPos = fields.GetVec3("openPos", openPos);
    group = fields.GetInt("group", group);
}
