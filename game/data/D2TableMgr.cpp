/*
 * Cuts a table text into lines and cells in one pass and gathers rows under the text of their
 * first cell. The pass carries the line number, the column names once the field line is met, and
 * the rows so far, so the field line has to come before the first content line with text. Without
 * it the pass ends with no rows, while an error in one row costs only that row.
 */
#include "data/D2TableMgr.h"

#include <cctype>
#include <vector>

TableRows D2TableMgr::LoadTable(const engine::TextAsset* tableText, int fieldLine, int contentLine) {
    if (!tableText) return {};
    return LoadTableByText(tableText->Name(), tableText->Text(), fieldLine, contentLine);
}

TableRows D2TableMgr::LoadTableByText(std::string_view tableName, std::string_view tableText, int fieldLine,
                                      int contentLine) {
    TableRows result;
    std::vector<std::string> fields;
    bool haveFields = false;
    const std::string name(tableName);

    int n = 0;
    // A byte order mark is no part of the first line's text, but the line still counts.
    const std::string_view text = CellText::SkipBom(tableText);
    const bool hadBom = text.size() != tableText.size();
    bool first = true;
    for (std::string_view line : CellText::Split(text, '\n')) {
        const bool markedLine = first && hadBom;
        first = false;
        if (line.empty() && !markedLine) continue;  // truly empty lines do not count
        ++n;
        if (CellText::IsBlank(line)) continue;
        if (n == fieldLine) {
            std::vector<std::string_view> cells = CellText::Split(line, '\t');
            if (cells.empty()) {
                engine::Log::Error("ParseTable fieldCnt <= 0, name:" + name);
                return result;
            }
            fields.clear();
            // Trimming goes first: the CR of a CR LF end would otherwise hide the last cell's
            // closing quote from Unquote.
            for (std::string_view cell : cells)
                fields.push_back(CellText::Unquote(CellText::Trim(cell)));
            haveFields = true;
            continue;
        }
        if (n < contentLine) continue;
        if (!haveFields) {
            engine::Log::Error("ParseTable fieldCnt null(fieldLine: " + std::to_string(fieldLine) +
                               "), name: " + name);
            return result;
        }
        std::vector<std::string_view> values = CellText::Split(line, '\t');
        // A lone cell counts as an empty row only when several columns are named; in a one-column
        // table 1 < 1 is false and the row is kept.
        if (values.size() <= 1 && values.size() < fields.size()) {
            engine::Log::Error("这是一个空行,表:" + name + " , 行:" + std::to_string(n));
            continue;
        }
        TableRow row;
        for (size_t i = 0; i < fields.size(); ++i) {
            // Three names and two cells leave the third field empty; a fourth cell would be
            // dropped.
            row[fields[i]] = i < values.size() ? CellText::Unquote(CellText::Trim(values[i])) : std::string();
        }
        // The key is trimmed as every cell is: " 7" and "7" are one row, whose second line would
        // otherwise replace the first without a word. (The CR of a CR LF line end is no blank.)
        std::string_view rawKey = values[0];
        // Only a line with one cell has its line end inside the first cell.
        if (values.size() == 1 && !rawKey.empty() && rawKey.back() == '\r') rawKey.remove_suffix(1);
        const std::string key = CellText::Unquote(CellText::Trim(values[0]));
        if (CellText::Trim(rawKey) != rawKey) {
            engine::Log::Warning("ParseTable row key \"" + std::string(rawKey) +
                                 "\" has blanks around it; read as \"" + key + "\", name:" + name +
                                 ", line:" + std::to_string(n));
        }
        if (!result.Add(key, std::move(row))) {
            engine::Log::Error("ParseTable duplicate key:" + key + ", name:" + name +
                               ", line:" + std::to_string(n));
        }
    }
    if (result.empty()) engine::Log::Warning("ParseTable the table has no records, name:" + name);
    return result;
}

// Names of up to three characters give an empty result; substr(3) would throw for fewer than
// three.
std::string D2TableMgr::TableShortName(std::string_view className) {
    std::string shortName(className.size() > 3 ? className.substr(3) : std::string_view());
    for (char& ch : shortName)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return shortName;
}
