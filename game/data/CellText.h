// Text helpers of the table reader and the record getters: whitespace trimming, splitting that
// keeps empty pieces, and number parsing that accepts exactly what an author may write in a cell
// (surrounding whitespace, an optional sign, decimal digits) whatever the process locale is.
#pragma once

#include <charconv>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CellText {
public:
    /// Spaces, tabs, CR, LF, vertical tab and form feed.
    static bool IsSpace(char ch) {
        return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
    }

    static std::string_view Trim(std::string_view text) {
        while (!text.empty() && IsSpace(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && IsSpace(text.back()))
            text.remove_suffix(1);
        return text;
    }

    static bool IsBlank(std::string_view text) { return Trim(text).empty(); }

    /// `text` without the UTF-8 byte order mark that some editors put at its start.
    static std::string_view SkipBom(std::string_view text) {
        constexpr std::string_view bom = "\xEF\xBB\xBF";
        if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());
        return text;
    }

    /// A cell wholly enclosed in double quotes, as a spreadsheet's text export writes text cells
    /// (`"A ""legendary"" axe"`), without them and with each `""` read as one quote; any other
    /// cell as it is (also one with a lone quote inside, which no such export writes).
    static std::string Unquote(std::string_view cell);

    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);

    /// Splits at every `separator`; two separators in a row give an empty piece, and a text
    /// without separator gives one piece (also when it is empty).
    static std::vector<std::string_view> Split(std::string_view text, char separator);

    /// A decimal integer with an optional sign, surrounding whitespace allowed; nothing for any
    /// other text, for empty text and for a number outside the range of T.
    template <std::integral T>
    static std::optional<T> ParseInteger(std::string_view text) {
        text = Trim(text);
        if (!text.empty() && text.front() == '+') {
            text.remove_prefix(1);
            if (!text.empty() && (text.front() == '-' || text.front() == '+')) return std::nullopt;
        }
        if (text.empty()) return std::nullopt;
        T value{};
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }

    /// A decimal number ("1.5", "-2", "3e2"), surrounding whitespace allowed; nothing for any
    /// other text and for empty text. The decimal separator is always '.'.
    static std::optional<float> ParseFloat(std::string_view text);
};
