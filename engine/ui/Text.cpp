/*
 * Turns a UTF-8 string into positioned glyphs and then into textured quads. Relayout gathers the
 * layout inputs and does nothing when they equal those of the last run; otherwise LayoutAt decodes
 * the styled runs, breaks lines, measures them and places the characters. Best fit calls LayoutAt
 * repeatedly to search for a font size. Glyphs, AppliedFontSize, TextExtent and Populate go
 * through Relayout first, so they need no explicit refresh, while PreferredSize measures
 * separately and leaves the cached glyphs alone.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"

REGISTER_COMPONENT(engine::Text);

namespace engine {
namespace {

// Indexed by the numeric value of TextAnchor; the order also matters to LayoutAt, which derives
// row and column from that value.
const char* const kAnchorNames[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                    "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};

struct Char {
    uint32_t cp;
    float size;
    bool bold;
    Color color;
};

// Uses the regular face when there is no bold one, so a null result means there is no regular
// face.
Font* FontFor(bool bold) {
    if (bold)
        if (auto f = Font::Default(Font::Face::Bold)) return f.get();
    return Font::Default(Font::Face::Regular).get();
}

}  // namespace

const char* TextAnchorName(TextAnchor a) {
    const auto i = static_cast<size_t>(a);
    return i < 9 ? kAnchorNames[i] : "?";
}

bool TextAnchorFromName(const std::string& name, TextAnchor& out) {
    for (int i = 0; i < 9; ++i)
        if (name == kAnchorNames[i]) {
            out = static_cast<TextAnchor>(i);
            return true;
        }
    return false;
}

// Undecodable bytes yield U+FFFD one at a time, and decoding resumes at the very next byte, so one
// bad byte cannot swallow the valid characters after it.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length, 0 meaning it cannot start a sequence. For E2
        // 82 AC the length is 3, the lead contributes 2, and the two following bytes bring the
        // result to 20AC.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

Text::Inputs Text::CurrentInputs() const {
    Inputs in;
    in.text = m_text;
    in.fontSize = m_fontSize;
    in.alignment = m_alignment;
    in.richText = m_richText;
    in.style = m_fontStyle;
    in.lineSpacing = m_lineSpacing;
    in.h = m_hOverflow;
    in.v = m_vOverflow;
    in.bestFit = m_bestFit;
    in.minSize = m_minSize;
    in.maxSize = m_maxSize;
    const UiRect r = rectTransform()->Rect();
    in.rectMin = r.min;
    in.rectSize = r.size;
    // Colour is part of the comparison because each placed glyph carries its own copy.
    in.color = m_color;
    return in;
}

// Lays the text out at fontSize * scale and returns whether it fits the rectangle, which best fit
// relies on. The glyphs and extent are filled in even when it does not fit.
bool Text::LayoutAt(const Inputs& in, float scale, std::vector<PlacedGlyph>& out, Vec2& extent) const {
    out.clear();
    extent = Vec2(0);
    // The code below uses the results of FontFor unchecked, relying on this test and on the
    // fallback from bold to regular.
    if (!FontFor(false)) return true;
    // Characters with their styles.
    const bool boldText = in.style == FontStyle::Bold || in.style == FontStyle::BoldAndItalic;
    std::vector<TextRun> runs;
    if (in.richText)
        runs = ParseRichText(in.text);
    else
        runs.push_back(TextRun{in.text, std::nullopt, std::nullopt, false, false});
    std::vector<Char> chars;
    for (const TextRun& run : runs) {
        engine::Color c = in.color;
        if (run.color) c = engine::Color(run.color->r, run.color->g, run.color->b, run.color->a * in.color.a);
        // Sizes given by tags scale along with the base: at scale 0.5 a run of size 30 becomes 15.
        const float size = run.size.value_or(static_cast<float>(in.fontSize)) * scale;
        for (uint32_t cp : DecodeUtf8(run.text)) {
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            chars.push_back({cp, size, boldText || run.bold, c});
        }
    }
    auto advance = [&](size_t i, size_t lineBegin) {
        const Char& ch = chars[i];
        Font* f = FontFor(ch.bold);
        float a = f->Advance(ch.cp, ch.size);
        // No kerning at the start of a line, where the previous character sits on another line,
        // nor between two different faces.
        if (i > lineBegin && chars[i - 1].bold == ch.bold) a += f->Kerning(chars[i - 1].cp, ch.cp, ch.size);
        return a;
    };
    // Lines: [begin, end) ranges of chars.
    struct Line {
        size_t begin, end;
        float width = 0;
        float size = 0;
    };
    std::vector<Line> lines;
    const bool wrap = in.h == HorizontalWrapMode::Wrap;
    const float maxWidth = in.rectSize.x + 1e-3f;
    bool fitsWidth = true;
    size_t begin = 0;
    const size_t n = chars.size();
    // A next of n + 1 marks the end. A final line break leaves next at n instead, so one more,
    // empty line follows; empty text also gives one line.
    for (;;) {
        float w = 0;
        size_t i = begin, end = n, next = n + 1;
        size_t lastSpace = std::string::npos;
        for (; i < n; ++i) {
            if (chars[i].cp == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            const float a = advance(i, begin);
            // Requiring i > begin lets the loop advance even in a rectangle narrower than a
            // letter. A space does not trigger a break, since trailing spaces are left out of the
            // line's width.
            if (wrap && i > begin && chars[i].cp != ' ' && w + a > maxWidth) {
                if (lastSpace != std::string::npos) {
                    end = lastSpace;
                    next = lastSpace + 1;
                } else {
                    end = i;  // one word wider than the line: break between letters
                    next = i;
                    fitsWidth = false;
                }
                break;
            }
            if (chars[i].cp == ' ') lastSpace = i;
            w += a;
        }
        if (i >= n) {
            end = n;
            next = n + 1;
        }
        lines.push_back({begin, end});
        if (next > n) break;
        begin = next;
    }
    // Widths without trailing spaces; the tallest size of each line.
    for (Line& l : lines) {
        size_t e = l.end;
        while (e > l.begin && chars[e - 1].cp == ' ')
            --e;
        l.width = 0;
        for (size_t i = l.begin; i < e; ++i)
            l.width += advance(i, l.begin);
        // Starting from the base size gives empty lines a height; a run of size 30 in a text of
        // size 20 raises its line to 30.
        l.size = static_cast<float>(in.fontSize) * scale;
        for (size_t i = l.begin; i < l.end; ++i)
            l.size = std::max(l.size, chars[i].size);
        // Counts in Overflow mode too, so best fit still shrinks lines that are wider than the
        // rectangle.
        if (l.width > maxWidth) fitsWidth = false;
    }
    Font* regular = FontFor(false);
    auto lineHeight = [&](const Line& l) { return regular->LineHeight(l.size) * in.lineSpacing; };
    float total = 0;
    size_t shown = lines.size();
    for (size_t k = 0; k < lines.size(); ++k) {
        const float h = lineHeight(lines[k]);
        if (in.v == VerticalWrapMode::Truncate && total + h > in.rectSize.y + 1e-3f) {
            shown = k;
            break;
        }
        total += h;
    }
    float maxLineWidth = 0;
    for (size_t k = 0; k < shown; ++k)
        maxLineWidth = std::max(maxLineWidth, lines[k].width);
    extent = Vec2(maxLineWidth, total);
    const bool fitsHeight = shown == lines.size() && total <= in.rectSize.y + 1e-3f;

    // MiddleRight has the value 5, which gives column 2 and row 1.
    const int column = static_cast<int>(in.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(in.alignment) / 3;     // 0 upper, 1 middle, 2 lower
    const float rectTop = in.rectMin.y + in.rectSize.y;
    float top = row == 0   ? rectTop
                : row == 1 ? in.rectMin.y + in.rectSize.y / 2 + total / 2
                           : in.rectMin.y + total;
    for (size_t k = 0; k < shown; ++k) {
        const Line& l = lines[k];
        const float baseline = top - regular->Ascent(l.size);
        top -= lineHeight(l);
        float x = column == 0   ? in.rectMin.x
                  : column == 1 ? in.rectMin.x + (in.rectSize.x - l.width) / 2
                                : in.rectMin.x + in.rectSize.x - l.width;
        for (size_t i = l.begin; i < l.end; ++i) {
            const float a = advance(i, l.begin);
            const Char& ch = chars[i];
            // advance already includes the kerning, so x needs no further correction, but the
            // glyph itself has to be shifted by it separately.
            float kern = 0;
            if (i > l.begin && chars[i - 1].bold == ch.bold)
                kern = FontFor(ch.bold)->Kerning(chars[i - 1].cp, ch.cp, ch.size);
            out.push_back({ch.cp, Vec2(x + kern, baseline), ch.size, ch.bold, ch.color});
            x += a;
        }
    }
    return fitsWidth && fitsHeight;
}

void Text::Relayout() {
    const Inputs in = CurrentInputs();
    if (m_layoutValid && in == m_laidOut) return;
    m_laidOut = in;
    m_layoutValid = true;
    float scale = 1;
    if (in.bestFit && in.fontSize > 0) {
        // The largest whole size in [min, max] that fits; the smallest when none does.
        int lo = std::min(in.minSize, in.maxSize), hi = std::max(in.minSize, in.maxSize);
        int best = lo;
        // Binary search, which assumes that smaller sizes fit whenever a larger one does. With
        // sizes 10 to 40 it tries 25 first, then 33 if that fits or 17 if not.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            Vec2 extent;
            if (LayoutAt(in, static_cast<float>(mid) / in.fontSize, m_glyphs, extent)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        scale = static_cast<float>(best) / in.fontSize;
    }
    // Needed after the search too, as m_glyphs then holds the last size tried, not necessarily the
    // best one.
    LayoutAt(in, scale, m_glyphs, m_extent);
    m_appliedSize = in.fontSize * scale;
}

const std::vector<Text::PlacedGlyph>& Text::Glyphs() {
    Relayout();
    return m_glyphs;
}

float Text::AppliedFontSize() {
    Relayout();
    return m_appliedSize;
}

Vec2 Text::TextExtent() {
    Relayout();
    return m_extent;
}

// Overflow in both directions and a scale of 1 give the size the text would take without wrapping,
// truncation or best fit.
Vec2 Text::PreferredSize() {
    Inputs in = CurrentInputs();
    in.h = HorizontalWrapMode::Overflow;
    in.v = VerticalWrapMode::Overflow;
    std::vector<PlacedGlyph> glyphs;
    Vec2 extent;
    LayoutAt(in, 1, glyphs, extent);
    return extent;
}

void Text::Populate(std::vector<UiQuad>& out, const UiMeshContext& ctx) {
    Relayout();
    for (const PlacedGlyph& g : m_glyphs) {
        if (g.codepoint == ' ' || g.codepoint == '\n') continue;
        Font* font = FontFor(g.bold);
        if (!font) return;
        // Requests the glyph at its layout size times pixelScale; k then scales the image back. A
        // size 20 glyph baked at 40 has k = 0.5, so finer baking does not change the layout.
        const Font::GlyphImage img = font->Glyph(g.codepoint, g.size * ctx.pixelScale);
        if (!img.valid) continue;
        const float k = g.size / img.bakeSize;  // local units per bake pixel
        UiQuad q;
        q.min = g.pen + img.boxMin * k;
        q.max = g.pen + img.boxMax * k;
        q.uvMin = img.uvMin;
        q.uvMax = img.uvMax;
        q.color = g.color;
        q.texture = font->Atlas();
        q.alphaMask = true;
        out.push_back(q);
    }
}

void Text::LoadFields(const TemplateFields& f) {
    Graphic::LoadFields(f);
    const std::string where = "UI: [" + f.TemplatePath() + "] " + f.ObjectPath() + ": ";
    m_text = f.GetString("text", m_text);
    SetFontSize(f.GetInt("fontSize", m_fontSize));
    if (f.Has("alignment")) {
        const nlohmann::json& raw = f.Raw("alignment");
        // The type is checked before each get, since nlohmann throws on a mismatch. A failed name
        // lookup leaves m_alignment as it was.
        if (raw.is_number_integer() && raw.get<int>() >= 0 && raw.get<int>() < 9) {
            m_alignment = static_cast<TextAnchor>(raw.get<int>());
        } else if (!raw.is_string() || !TextAnchorFromName(raw.get<std::string>(), m_alignment)) {
            Log::Error(where + "unknown text alignment " + raw.dump());
        }
    }
    m_richText = f.GetBool("richText", m_richText);
    // Unknown names here and in the overflow fields below are logged and keep the current setting.
    const std::string style = f.GetString("fontStyle", "");
    if (style == "Normal")
        m_fontStyle = FontStyle::Normal;
    else if (style == "Bold")
        m_fontStyle = FontStyle::Bold;
    else if (style == "Italic")
        m_fontStyle = FontStyle::Italic;
    else if (style == "BoldAndItalic")
        m_fontStyle = FontStyle::BoldAndItalic;
    else if (!style.empty())
        Log::Error(where + "unknown font style \"" + style + "\"");
    m_lineSpacing = f.GetFloat("lineSpacing", m_lineSpacing);
    const std::string h = f.GetString("horizontalOverflow", "");
    if (h == "Wrap")
        m_hOverflow = HorizontalWrapMode::Wrap;
    else if (h == "Overflow")
        m_hOverflow = HorizontalWrapMode::Overflow;
    else if (!h.empty())
        Log::Error(where + "unknown horizontalOverflow \"" + h + "\"");
    const std::string v = f.GetString("verticalOverflow", "");
    if (v == "Truncate")
        m_vOverflow = VerticalWrapMode::Truncate;
    else if (v == "Overflow")
        m_vOverflow = VerticalWrapMode::Overflow;
    else if (!v.empty())
        Log::Error(where + "unknown verticalOverflow \"" + v + "\"");
    m_bestFit = f.GetBool("bestFit", m_bestFit);
    SetResizeTextMinSize(f.GetInt("minSize", m_minSize));
    SetResizeTextMaxSize(f.GetInt("maxSize", m_maxSize));
}

}  // namespace engine
