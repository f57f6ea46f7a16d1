/*
 * Turns the cells of one table row into typed values and reports what cannot be read. LoadByLine
 * has to run first, because it sets the row pointer that FindCell searches on behalf of the
 * getters. The numeric and boolean getters tell three cases apart: an absent column is logged as
 * an error, an empty cell quietly gives zero or false, and unreadable text is logged and gives the
 * same default.
 */
#include "data/RefBase.h"

void RefBase::LoadByLine(const TableRow& _value, int _line) {
    // Only the address is kept, in a pointer shared by all records on this thread. Loading a
    // second record before the first has finished its getters would make the first read the
    // second's cells.
    lineValue = &_value;
    line = _line;
}

const std::string* RefBase::FindCell(std::string_view key) {
    assert(lineValue && "record getter used outside LoadByLine");
    // Where asserts are compiled out, a getter called with no current row ends up here and reports
    // its column as absent.
    if (!lineValue) return nullptr;
    auto it = lineValue->find(key);
    return it == lineValue->end() ? nullptr : &it->second;
}

// ClassName() is virtual, so the message names the derived record class, and the row number is the
// one LoadByLine stored.
void RefBase::LogCellError(std::string_view key, std::string_view cellText) const {
    std::string msg = "表\"";
    msg += ClassName();
    msg += "\"：第" + std::to_string(line) + "行第";
    msg += key;
    msg += "列数据填写错误: ";
    msg += cellText;
    engine::Log::Error(msg);
}

void RefBase::LogCellWarning(std::string_view key, std::string_view cellText,
                             std::string_view reading) const {
    std::string msg = "TABLES: [";
    msg += ClassName();
    msg += "] line " + std::to_string(line) + ", column ";
    msg += key;
    msg += ": \"";
    msg += cellText;
    msg += "\" ";
    msg += reading;
    engine::Log::Warning(msg);
}

void RefBase::LogEnumError(std::string_view key, std::string_view typeName, std::string_view cellText) {
    std::string msg = "字段名";
    msg += key;
    msg += ":填写错误 ";
    msg += typeName;
    msg += "枚举不存在";
    msg += cellText;
    msg += "这个值, 将返回一个默认值";
    engine::Log::Error(msg);
}

void RefBase::LogParseError(std::string_view typeName, std::string_view text, std::string_view failure) {
    std::string msg = "ParseValue type:";
    msg += typeName;
    msg += ", value:";
    msg += text;
    msg += ", failed: ";
    msg += failure;
    engine::Log::Error(msg);
}

int32_t RefBase::GetInt(std::string_view key) const {
    const std::string* cell = FindCell(key);
    if (!cell) {
        LogCellError(key, "");
        return 0;
    }
    // Returning before the parse keeps a blank cell from being warned about as a bad number.
    if (cell->empty()) return 0;
    std::optional<int32_t> v = CellText::ParseInteger<int32_t>(*cell);
    // Read as 0 all the same (a Gold item then costs nothing), but not in silence.
    if (!v) LogCellWarning(key, *cell, "is not a whole number; it reads as 0");
    return v.value_or(0);
}

float RefBase::GetFloat(std::string_view key) const {
    const std::string* cell = FindCell(key);
    if (!cell) {
        LogCellError(key, "");
        return 0.0f;
    }
    if (cell->empty()) return 0.0f;
    std::optional<float> v = CellText::ParseFloat(*cell);
    if (!v) LogCellWarning(key, *cell, "is not a number; it reads as 0");
    return v.value_or(0.0f);
}

bool RefBase::GetBool(std::string_view key) const {
    const std::string* cell = FindCell(key);
    if (!cell) {
        LogCellError(key, "");
        return false;
    }
    if (cell->empty()) return false;
    if (CellText::EqualsIgnoreCase(*cell, "true")) return true;
    if (CellText::EqualsIgnoreCase(*cell, "false")) return false;
    // Case is ignored, so "TRUE" is accepted, but "1" matches neither word: it is logged as an
    // error and reads as false.
    LogCellError(key, *cell);
    return false;
}

std::string RefBase::GetString(std::string_view key) const {
    const std::string* cell = FindCell(key);
    if (!cell) {
        LogCellError(key, "");
        return {};
    }
    return *cell;
}
