// The base of every reference record: one row of a reference table turned into a typed object.
// While a record is filled (inside `LoadByLine`) the row being read is the one class-wide current
// row, and the typed getters read its cells. A getter never stops loading: a missing or unreadable
// cell is reported with the record class, the record's line and the field, and the getter returns
// its default. Records are filled once and are read-only afterwards.
#pragma once

#include <cassert>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/CellText.h"
#include "data/EnumText.h"
#include "engine/core/Log.h"

/// One table row of stage one: field name -> trimmed cell text.
using TableRow = std::map<std::string, std::string, std::less<>>;

class RefBase {
public:
    static constexpr std::string_view CLASS_NAME = "RefBase";

    RefBase() = default;
    virtual ~RefBase() = default;

    /// The name of the field that holds the record's key.
    virtual std::string GetFirstKeyName() const { return "refbase"; }
    /// Makes `_value` the current row (it must outlive the call) and stores `_line`. Subclasses
    /// call this first, then read their fields with the getters.
    virtual void LoadByLine(const TableRow& _value, int _line);
    /// The record class name, as it appears in messages ("RefShop").
    virtual std::string_view ClassName() const { return CLASS_NAME; }

    /// Forgets the current row; the table reader calls it after every record.
    static void ClearData() { lineValue = nullptr; }

    /// Converts one text to T (int32_t, int64_t, float, bool, std::string or an enumeration with
    /// names). Exactly empty text gives the empty text or the zero value; `std::nullopt` (no text
    /// at all) and text that does not convert log "ParseValue type:..." and give nothing.
    template <class T>
    static std::optional<T> ParseValue(std::optional<std::string_view> _value);

    /// The name of T in ParseValue's message ("int", "float", ..., or the enumeration's name).
    template <class T>
    static std::string_view ValueTypeName();

    /// The line number given when the record was filled (the reader's row counter).
    int line = 0;

protected:
    // The getters read the current row: they are valid only inside LoadByLine.
    int32_t GetInt(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    std::string GetString(std::string_view key) const;

    template <NamedEnum E>
    E GetEnum(std::string_view key) const;

    /// The cell split at ';', each piece converted by ParseValue; a piece that converts to nothing
    /// is reported with the whole cell and left out of the list.
    template <class T>
    std::vector<T> GetList(std::string_view key) const;

    /// `orgi` split at `separator`, each piece converted by ParseValue; a piece that converts to
    /// nothing is reported with `orgi` and left out of the list.
    template <class T>
    static std::vector<T> GetList(std::string_view orgi, char separator);

    /// The cell of the current row, or null when the row has no such field.
    static const std::string* FindCell(std::string_view key);
    /// Logs the cell message for `key` with the cell text (empty for an absent cell).
    void LogCellError(std::string_view key, std::string_view cellText) const;
    /// Warns that the cell of `key` holding `cellText` `reading` ("is not a number; it reads as 0"),
    /// naming the record class, the record's line and the column.
    void LogCellWarning(std::string_view key, std::string_view cellText, std::string_view reading) const;
    static void LogEnumError(std::string_view key, std::string_view typeName, std::string_view cellText);
    static void LogParseError(std::string_view typeName, std::string_view text, std::string_view failure);

    // The row being read, per thread (engines in threads read tables at the same time); set only
    // for the span of one record's reading, so it carries nothing from one run to the next.
    static inline thread_local const TableRow* lineValue = nullptr;
};

template <class T>
std::string_view RefBase::ValueTypeName() {
    if constexpr (NamedEnum<T>) {
        return EnumTypeName<T>();
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return "int";
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return "long";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "string";
    } else {
        static_assert(sizeof(T) == 0, "ParseValue: unsupported type");
    }
}

template <class T>
std::optional<T> RefBase::ParseValue(std::optional<std::string_view> _value) {
    constexpr bool supported = NamedEnum<T> || std::is_same_v<T, bool> || std::is_same_v<T, int32_t> ||
                               std::is_same_v<T, int64_t> || std::is_same_v<T, float> ||
                               std::is_same_v<T, std::string>;
    static_assert(supported, "ParseValue: unsupported type");
    if (!_value) {
        LogParseError(ValueTypeName<T>(), "", "no text");
        return std::nullopt;
    }
    if (_value->empty()) {
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(0);
        } else {
            return T{};
        }
    }
    const std::string_view text = CellText::Trim(*_value);
    if constexpr (NamedEnum<T>) {
        if (std::optional<T> v = EnumFromText<T>(text)) return v;
        LogParseError(ValueTypeName<T>(), text, "no member of that name or number");
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return std::string(text);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (CellText::EqualsIgnoreCase(text, "true")) return true;
        if (CellText::EqualsIgnoreCase(text, "false")) return false;
        LogParseError(ValueTypeName<T>(), text, "not true or false");
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, float>) {
        if (text.empty()) return 0.0f;
        if (std::optional<float> v = CellText::ParseFloat(text)) return v;
        LogParseError(ValueTypeName<T>(), text, "not a decimal number");
        return std::nullopt;
    } else {
        if constexpr (std::is_same_v<T, int32_t>) {
            if (text.empty()) return 0;
        }
        if (std::optional<T> v = CellText::ParseInteger<T>(text)) return v;
        LogParseError(ValueTypeName<T>(), text, "not a decimal integer in range");
        return std::nullopt;
    }
}

template <NamedEnum E>
E RefBase::GetEnum(std::string_view key) const {
    const std::string* cell = FindCell(key);
    if (!cell) {
        LogCellError(key, "");
        LogEnumError(key, EnumTypeName<E>(), "");
        return static_cast<E>(0);
    }
    if (cell->empty()) return static_cast<E>(0);
    if (std::optional<E> v = EnumFromText<E>(*cell)) return *v;
    LogEnumError(key, EnumTypeName<E>(), *cell);
    LogCellWarning(
        key, *cell,
        "names no " + std::string(EnumTypeName<E>()) + "; it reads as " + EnumToText(static_cast<E>(0)));
    return static_cast<E>(0);
}

template <class T>
std::vector<T> RefBase::GetList(std::string_view key) const {
    std::vector<T> list;
    const std::string* cell = FindCell(key);
    if (!cell) {
        LogCellError(key, "");
        return list;
    }
    if (cell->empty()) return list;
    for (std::string_view piece : CellText::Split(*cell, ';')) {
        if (std::optional<T> v = ParseValue<T>(piece)) {
            list.push_back(std::move(*v));
        } else {
            LogCellError(key, *cell);
        }
    }
    return list;
}

template <class T>
std::vector<T> RefBase::GetList(std::string_view orgi, char separator) {
    std::vector<T> list;
    if (orgi.empty()) {
        engine::Log::Error("原字符串" + std::string(orgi) + "：为空");
        return list;
    }
    for (std::string_view piece : CellText::Split(orgi, separator)) {
        if (std::optional<T> v = ParseValue<T>(piece)) {
            list.push_back(std::move(*v));
        } else {
            engine::Log::Error("字符串转换失败,原字符串为" + std::string(orgi));
        }
    }
    return list;
}
