// A text: a string drawn in DejaVu Sans inside its rectangle, with a font size (canvas units),
// a colour, an alignment of the block in the rectangle, wrapping at the rectangle's width, line
// spacing, bold, optional best fit (the largest size between minSize and maxSize that fits) and
// rich-text tags (RichText.h: colours, bold, size).
// Layout: lines break at '\n' and, when wrapping, at the last space that keeps the line inside
// the width (a single word longer than the width breaks between letters). Horizontal overflow
// lets lines run past the rectangle; vertical Truncate drops the lines that do not fit whole,
// vertical Overflow (the default) draws them all. Italic is accepted but drawn upright.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };
enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

const char* TextAnchorName(TextAnchor a);
bool TextAnchorFromName(const std::string& name, TextAnchor& out);

class Text final : public Graphic {
public:
    DECLARE_COMPONENT(Text)

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size > 0 ? size : 1; }
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a) { m_alignment = a; }
    bool SupportRichText() const { return m_richText; }
    void SetSupportRichText(bool v) { m_richText = v; }
    FontStyle GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(FontStyle s) { m_fontStyle = s; }
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float s) { m_lineSpacing = s; }
    HorizontalWrapMode HorizontalOverflow() const { return m_hOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m) { m_hOverflow = m; }
    VerticalWrapMode VerticalOverflow() const { return m_vOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m) { m_vOverflow = m; }
    bool ResizeTextForBestFit() const { return m_bestFit; }
    void SetResizeTextForBestFit(bool v) { m_bestFit = v; }
    int ResizeTextMinSize() const { return m_minSize; }
    void SetResizeTextMinSize(int s) { m_minSize = std::max(1, s); }
    int ResizeTextMaxSize() const { return m_maxSize; }
    void SetResizeTextMaxSize(int s) { m_maxSize = std::max(1, s); }

    /// One laid-out character: its pen position on the baseline (local space) and its style.
    struct PlacedGlyph {
        uint32_t codepoint = 0;
        Vec2 pen{0, 0};
        float size = 0;
        bool bold = false;
        engine::Color color;
    };
    /// The current layout (recomputed when the text, its settings or its rectangle changed).
    const std::vector<PlacedGlyph>& Glyphs();
    /// Font size used after best fit.
    float AppliedFontSize();
    /// Width and height of the laid-out text (local units).
    Vec2 TextExtent();
    /// Size the text needs on one line per '\n' (no wrapping), at its font size.
    Vec2 PreferredSize();

    void Populate(std::vector<UiQuad>& out, const UiMeshContext& ctx) override;

    /// Reads the Graphic fields and "text", "fontSize", "alignment" (a TextAnchor name such as
    /// "MiddleCenter", or its number), "richText", "fontStyle" ("Normal", "Bold", "Italic",
    /// "BoldAndItalic"), "lineSpacing", "horizontalOverflow" ("Wrap" / "Overflow"),
    /// "verticalOverflow" ("Truncate" / "Overflow"), "bestFit", "minSize", "maxSize".
    void LoadFields(const TemplateFields& fields) override;

private:
    struct Inputs {
        std::string text;
        int fontSize = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool richText = true;
        FontStyle style = FontStyle::Normal;
        float lineSpacing = 1;
        HorizontalWrapMode h = HorizontalWrapMode::Wrap;
        VerticalWrapMode v = VerticalWrapMode::Overflow;
        bool bestFit = false;
        int minSize = 0, maxSize = 0;
        Vec2 rectMin{0, 0}, rectSize{0, 0};
        engine::Color color;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs() const;
    void Relayout();
    /// Lays the text out at `scale` times its sizes; returns whether it fits the rectangle.
    bool LayoutAt(const Inputs& in, float scale, std::vector<PlacedGlyph>& out, Vec2& extent) const;

    std::string m_text;
    int m_fontSize = 40;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_richText = true;
    FontStyle m_fontStyle = FontStyle::Normal;
    float m_lineSpacing = 1;
    HorizontalWrapMode m_hOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_vOverflow = VerticalWrapMode::Overflow;
    bool m_bestFit = false;
    int m_minSize = 10;
    int m_maxSize = 40;

    bool m_layoutValid = false;
    Inputs m_laidOut;
    std::vector<PlacedGlyph> m_glyphs;
    float m_appliedSize = 0;
    Vec2 m_extent{0, 0};
};

/// Code points of a UTF-8 string (malformed bytes become U+FFFD).
std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace engine
