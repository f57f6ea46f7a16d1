/*
 * Compares, splits, unquotes and parses cell text; input that does not fit comes back as an empty
 * optional or as the unchanged cell.
 */
#include "data/CellText.h"

#include <cctype>

bool CellText::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for a negative char, which a byte above 0x7F can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The pieces are views into `text`, whose characters must outlive them.
std::vector<std::string_view> CellText::Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

std::string CellText::Unquote(std::string_view cell) {
    if (cell.size() < 2 || cell.front() != '"' || cell.back() != '"') return std::string(cell);
    const std::string_view inner = cell.substr(1, cell.size() - 2);
    std::string out;
    out.reserve(inner.size());
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] != '"') {
            out += inner[i];
            continue;
        }
        // A lone quote gives up on the whole cell: `"a"b"` stays as it is, while `"a""b"` becomes
        // `a"b`.
        if (i + 1 >= inner.size() || inner[i + 1] != '"') return std::string(cell);
        out += '"';
        ++i;
    }
    return out;
}

std::optional<float> CellText::ParseFloat(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars takes a minus but no plus; without this check "+-2" would be read as -2.
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left over fails the parse: "1.5x" gives nothing, not 1.5.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}
