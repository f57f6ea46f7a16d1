// The reader of the tab-separated reference tables, in two stages:
//   1. LoadTable / LoadTableByText split a table text into rows of field name -> cell text,
//      indexed by each row's first cell, in file order;
//   2. LoadByTable / LoadGenericLineBySelf turn those rows into typed records (RefBase
//      subclasses) in a record dictionary keyed by the record's key field.
// Authoring errors are logged with the table and line and reading goes on; nothing is thrown.
//
// Line rules: lines end at LF (a CR before it is whitespace of the line); lines with no
// characters at all are dropped before numbering; whitespace-only lines keep their number and
// are skipped; the field line names the columns; lines below the content line are ignored.
// Files from other tools: a byte order mark at the start is skipped (its line still counts); a
// cell wholly in double quotes, as a spreadsheet's text export writes text cells, is read without
// them and with `""` as one quote, field names and row keys included. Every cell is trimmed, the
// row key too (a key with blanks around it is warned about). A table without records is warned
// about.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/OrderedTable.h"
#include "data/RefBase.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"

/// Stage-one result: row key (the first cell as written) -> row, in file order.
using TableRows = OrderedTable<std::string, TableRow>;

/// A record dictionary: key -> record, in file order. Records are shared so that holders of a
/// record keep it alive when a later load replaces it.
template <class TKey, class TValue>
using RecordTable = OrderedTable<TKey, std::shared_ptr<TValue>>;

template <class T>
concept RecordClass = std::derived_from<T, RefBase> && std::default_initializable<T> && requires {
    { T::CLASS_NAME } -> std::convertible_to<std::string_view>;
};

class D2TableMgr {
public:
    /// Stage one on a loaded resource; with no resource the result is empty and nothing is logged.
    static TableRows LoadTable(const engine::TextAsset* tableText, int fieldLine, int contentLine);
    /// Stage one on a text; `tableName` names the table in messages.
    static TableRows LoadTableByText(std::string_view tableName, std::string_view tableText, int fieldLine,
                                     int contentLine);

    /// The short name of a record class: its name without the three-character prefix, in lower
    /// case ("RefShop" -> "shop"). It is also the table's resource name.
    static std::string TableShortName(std::string_view className);
    template <RecordClass TValue>
    static std::string TableShortName() {
        return TableShortName(TValue::CLASS_NAME);
    }

    /// Stage two: fills `_table` from `tableInfo`, row by row in file order; a row that fails is
    /// reported and skipped. Logs the end line with the number of records in `_table`. Returns true.
    template <class TKey, RecordClass TValue>
    static bool LoadByTable(RecordTable<TKey, TValue>& _table, const TableRows& tableInfo);

    /// Builds one record from `_value` and stores it under its key (replacing a record with the
    /// same key in its place). Returns false with `failure` set when the key cannot be derived.
    template <class TKey, RecordClass TValue>
    static bool LoadGenericLineBySelf(RecordTable<TKey, TValue>& _table, const TableRow& _value, int _line,
                                      std::string& failure);

private:
    template <class TKey>
    static std::optional<TKey> DeriveKey(const std::string* keyText, std::string_view keyName,
                                         std::string& failure);
};

template <class TKey>
std::optional<TKey> D2TableMgr::DeriveKey(const std::string* keyText, std::string_view keyName,
                                          std::string& failure) {
    if constexpr (std::is_same_v<TKey, std::string>) {
        if (!keyText) {
            failure = "key field " + std::string(keyName) + " is missing";
            return std::nullopt;
        }
        return *keyText;
    } else if constexpr (NamedEnum<TKey>) {
        std::string_view text = keyText ? std::string_view(*keyText) : std::string_view();
        if (std::optional<TKey> v = EnumFromText<TKey>(text)) return v;
        failure = "key " + std::string(text) + " of field " + std::string(keyName) + " names no member of " +
                  std::string(EnumTypeName<TKey>());
        return std::nullopt;
    } else if constexpr (std::integral<TKey> && !std::is_same_v<TKey, bool>) {
        if (!keyText) return TKey{0};
        return CellText::ParseInteger<TKey>(*keyText).value_or(TKey{0});
    } else {
        return TKey{};
    }
}

template <class TKey, RecordClass TValue>
bool D2TableMgr::LoadGenericLineBySelf(RecordTable<TKey, TValue>& _table, const TableRow& _value, int _line,
                                       std::string& failure) {
    auto record = std::make_shared<TValue>();
    const std::string keyName = record->GetFirstKeyName();
    auto cell = _value.find(keyName);
    const std::string* keyText = cell == _value.end() ? nullptr : &cell->second;
    std::optional<TKey> key = DeriveKey<TKey>(keyText, keyName, failure);
    if (!key) return false;
    record->LoadByLine(_value, _line);
    RefBase::ClearData();
    _table.Set(*key, std::move(record));
    return true;
}

template <class TKey, RecordClass TValue>
bool D2TableMgr::LoadByTable(RecordTable<TKey, TValue>& _table, const TableRows& tableInfo) {
    const std::string shortName = TableShortName<TValue>();
    int counter = 3;
    for (const auto& [rowKey, row] : tableInfo) {
        std::string failure;
        if (!LoadGenericLineBySelf<TKey, TValue>(_table, row, counter, failure)) {
            engine::Log::Error(failure);
            engine::Log::Error(shortName + "表第" + std::to_string(counter) +
                               "行解析错误 字段填写错误或是枚举不存在或是存在空行");
        }
        ++counter;
    }
    engine::Log::Info("LoadTable:<" + shortName + "> end !!! cnt:" + std::to_string(_table.size()));
    return true;
}
