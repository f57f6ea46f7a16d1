// The rich-text markup of UI texts: <color=#rrggbb>..</color> (also #rrggbbaa, #rgb and the
// common colour names), <b>..</b>, <i>..</i> and <size=N>..</size>. Tags nest; a tag that is not
// one of these, or is malformed, or a closing tag without its opening one, stays in the text as
// it stands; an unclosed tag lasts to the end.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A piece of text in one style.
struct TextRun {
    std::string text;
    std::optional<Color> color;  // replaces the text's colour (its alpha is multiplied in)
    std::optional<float> size;   // font size of the piece
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

/// Splits `markup` into styled runs (adjacent runs of the same style are merged).
std::vector<TextRun> ParseRichText(const std::string& markup);
/// The text without its markup.
std::string StripRichText(const std::string& markup);
/// "#rrggbb", "#rrggbbaa", "#rgb" or a colour name ("red", "white"...); false when unknown.
bool ParseHtmlColor(const std::string& text, Color& out);

}  // namespace engine
