// Names of enumeration members, for the enumerations that appear in tables and stored keys.
// An enumeration takes part by specialising `EnumText` with its type name and its members; it
// then reads from text (member name in any letter case, or a member's number) and writes to text
// (the member name, or the decimal number for a value without a member).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "data/CellText.h"

/// Specialise with `static constexpr std::string_view TYPE_NAME` and
/// `static constexpr std::array<std::pair<E, std::string_view>, N> MEMBERS`.
template <class E>
struct EnumText;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumText<E>::TYPE_NAME;
    EnumText<E>::MEMBERS;
};

/// The member named by `text` (letter case ignored) or numbered by it (an optional sign and
/// decimal digits, surrounding whitespace allowed); nothing when `text` names or numbers no member.
template <NamedEnum E>
std::optional<E> EnumFromText(std::string_view text) {
    text = CellText::Trim(text);
    for (const auto& [value, name] : EnumText<E>::MEMBERS) {
        if (CellText::EqualsIgnoreCase(text, name)) return value;
    }
    std::optional<std::underlying_type_t<E>> number = CellText::ParseInteger<std::underlying_type_t<E>>(text);
    if (!number) return std::nullopt;
    for (const auto& [value, name] : EnumText<E>::MEMBERS) {
        if (static_cast<std::underlying_type_t<E>>(value) == *number) return value;
    }
    return std::nullopt;
}

/// The member name of `value`, or its decimal number when no member has that value.
template <NamedEnum E>
std::string EnumToText(E value) {
    for (const auto& [member, name] : EnumText<E>::MEMBERS) {
        if (member == value) return std::string(name);
    }
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

template <NamedEnum E>
constexpr std::string_view EnumTypeName() {
    return EnumText<E>::TYPE_NAME;
}
