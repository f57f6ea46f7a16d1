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
    for (std::string_view line : CellText::Split(tableText, '\n')) {
        if (line.empty()) continue;  // truly empty lines do not count
        ++n;
        if (CellText::IsBlank(line)) continue;
        if (n == fieldLine) {
            std::vector<std::string_view> cells = CellText::Split(line, '\t');
            if (cells.empty()) {
                engine::Log::Error("ParseTable fieldCnt <= 0, name:" + name);
                return result;
            }
            fields.clear();
            for (std::string_view cell : cells)
                fields.emplace_back(CellText::Trim(cell));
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
        if (values.size() <= 1 && values.size() < fields.size()) {
            engine::Log::Error("这是一个空行,表:" + name + " , 行:" + std::to_string(n));
            continue;
        }
        TableRow row;
        for (size_t i = 0; i < fields.size(); ++i) {
            row[fields[i]] = i < values.size() ? std::string(CellText::Trim(values[i])) : std::string();
        }
        const std::string key(values[0]);
        if (!result.Add(key, std::move(row))) {
            engine::Log::Error("ParseTable duplicate key:" + key + ", name:" + name +
                               ", line:" + std::to_string(n));
        }
    }
    return result;
}

std::string D2TableMgr::TableShortName(std::string_view className) {
    std::string shortName(className.size() > 3 ? className.substr(3) : std::string_view());
    for (char& ch : shortName)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return shortName;
}
