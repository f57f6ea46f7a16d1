/*
 * Parses the inline markup of UI texts into styled runs by scanning once from left to right with a
 * stack of open tags. Each accepted tag first flushes the plain text gathered so far under the old
 * style, then changes the stack, from which the new style is rebuilt. Anything that is not
 * accepted is copied as ordinary characters. StripRichText joins the text of the same runs, so
 * both agree on what counts as markup.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <cstdlib>

namespace engine {
namespace {

struct Tag {
    std::string name;  // "color", "b", "i", "size"
    std::optional<Color> color;
    std::optional<float> size;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The cast to unsigned char is required: std::tolower is undefined for negative values other than
// EOF, and bytes of UTF-8 text can be negative where char is signed.
std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Unquote(const std::string& v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

/// Reads the tag text between '<' and '>' (exclusive); false when it is not a known tag.
bool ReadOpeningTag(const std::string& body, Tag& tag) {
    const size_t eq = body.find('=');
    tag.name = Lower(body.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : Unquote(body.substr(eq + 1));
    // These take no value, so b=1 is refused and stays in the text.
    if (tag.name == "b" || tag.name == "i") return eq == std::string::npos;
    if (tag.name == "color") {
        Color c;
        if (!ParseHtmlColor(value, c)) return false;
        tag.color = c;
        return true;
    }
    if (tag.name == "size") {
        if (value.empty()) return false;
        char* end = nullptr;
        const float s = std::strtof(value.c_str(), &end);
        // The whole value must be a number, so 12px is refused; the negated test also refuses NaN
        // along with zero and negative sizes.
        if (end == value.c_str() || *end != '\0' || !(s > 0)) return false;
        tag.size = s;
        return true;
    }
    return false;
}

// Goes from the outermost tag to the innermost, so an inner colour or size replaces an outer one
// while bold and italic add up.
TextRun StyleOf(const std::vector<Tag>& stack) {
    TextRun r;
    for (const Tag& t : stack) {
        if (t.color) r.color = t.color;
        if (t.size) r.size = t.size;
        if (t.name == "b") r.bold = true;
        if (t.name == "i") r.italic = true;
    }
    return r;
}

}  // namespace

bool ParseHtmlColor(const std::string& textIn, Color& out) {
    const std::string text = Lower(textIn);
    if (!text.empty() && text[0] == '#') {
        const std::string hex = text.substr(1);
        for (char c : hex)
            if (HexDigit(c) < 0) return false;
        // Reads two digits as 0 to 255: 80 gives 128 / 255, about 0.5. The check above guarantees
        // that HexDigit does not yield -1 here.
        auto byteAt = [&](size_t i) { return (HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])) / 255.0f; };
        if (hex.size() == 6 || hex.size() == 8) {
            out = Color(byteAt(0), byteAt(2), byteAt(4), hex.size() == 8 ? byteAt(6) : 1.0f);
            return true;
        }
        if (hex.size() == 3 || hex.size() == 4) {
            // Times 17 repeats the digit: 8 becomes 136, the same as 88 in the long form, and f
            // becomes 255.
            auto nib = [&](size_t i) { return HexDigit(hex[i]) * 17 / 255.0f; };
            out = Color(nib(0), nib(1), nib(2), hex.size() == 4 ? nib(3) : 1.0f);
            return true;
        }
        return false;
    }
    struct Named {
        const char* name;
        Color color;
    };
    static const Named kNames[] = {
        {"white", {1, 1, 1}},
        {"black", {0, 0, 0}},
        {"red", {1, 0, 0}},
        {"green", {0, 0.5f, 0}},
        {"lime", {0, 1, 0}},
        {"blue", {0, 0, 1}},
        {"yellow", {1, 1, 0}},
        {"cyan", {0, 1, 1}},
        {"aqua", {0, 1, 1}},
        {"magenta", {1, 0, 1}},
        {"fuchsia", {1, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f}},
        {"gray", {0.5f, 0.5f, 0.5f}},
        {"orange", {1, 0.65f, 0}},
        {"purple", {0.5f, 0, 0.5f}},
        {"brown", {0.65f, 0.16f, 0.16f}},
        {"silver", {0.75f, 0.75f, 0.75f}},
        {"navy", {0, 0, 0.5f}},
        {"maroon", {0.5f, 0, 0}},
        {"olive", {0.5f, 0.5f, 0}},
        {"teal", {0, 0.5f, 0.5f}},
    };
    for (const Named& n : kNames)
        if (text == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

std::vector<TextRun> ParseRichText(const std::string& markup) {
    std::vector<TextRun> runs;
    std::vector<Tag> stack;
    TextRun current = StyleOf(stack);
    auto append = [&](const std::string& s) {
        if (s.empty()) return;
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Merging here means that tags around nothing leave no seam: the text before and after
            // them, equal in style, becomes one run.
            if (last.color == current.color && last.size == current.size && last.bold == current.bold &&
                last.italic == current.italic) {
                last.text += s;
                return;
            }
        }
        TextRun r = current;
        r.text = s;
        runs.push_back(std::move(r));
    };
    size_t i = 0;
    std::string plain;
    while (i < markup.size()) {
        if (markup[i] == '<') {
            const size_t close = markup.find('>', i + 1);
            const size_t nextOpen = markup.find('<', i + 1);
            // If another opening bracket comes before the closing one, this one is plain text, so
            // a stray less-than sign does not swallow the real tag after it.
            if (close != std::string::npos && (nextOpen == std::string::npos || close < nextOpen)) {
                const std::string body = markup.substr(i + 1, close - i - 1);
                bool consumed = false;
                if (!body.empty() && body[0] == '/') {
                    const std::string name = Lower(body.substr(1));
                    // Looks for the innermost open tag of this name. Cutting the stack there also
                    // closes tags opened inside it: with b and then i open, closing b ends both.
                    for (size_t k = stack.size(); k-- > 0;) {
                        if (stack[k].name == name) {
                            append(plain);
                            plain.clear();
                            stack.resize(k);
                            consumed = true;
                            break;
                        }
                    }
                } else {
                    Tag tag;
                    if (ReadOpeningTag(body, tag)) {
                        append(plain);
                        plain.clear();
                        stack.push_back(tag);
                        consumed = true;
                    }
                }
                if (consumed) {
                    current = StyleOf(stack);
                    i = close + 1;
                    continue;
                }
            }
        }
        plain += markup[i++];
    }
    append(plain);
    return runs;
}

std::string StripRichText(const std::string& markup) {
    std::string out;
    for (const TextRun& r : ParseRichText(markup))
        out += r.text;
    return out;
}

}  // namespace engine
