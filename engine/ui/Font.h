// A TrueType font (stb_truetype) with a glyph atlas: glyphs are rasterised on first use at a
// size near the pixel size they are drawn at (a fixed ladder of sizes, so animated scales reuse
// them) into one atlas texture, shared by every face of the run, whose alpha is the glyph
// coverage (colour white).
// Metrics are given for a font size in the caller's units (the em size).
// Promises: a missing font file is logged once and gives nullptr; a full atlas is emptied and
// refilled at the start of the next frame (twice the size when it ran full within two seconds of
// its last emptying or its making), so glyphs that did not fit are missing for one frame at most.
// The atlas texture's pixels are the only copy of the glyphs on this side.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/core/Math.h"

namespace engine {

class Font {
public:
    enum class Face : int32_t { Regular = 0, Bold = 1 };

    /// DejaVu Sans (regular or bold) from the system fonts, or from "Font/" under the resource
    /// root; nullptr when neither is there (logged once per face).
    static std::shared_ptr<Font> Default(Face face = Face::Regular);
    /// Loads a .ttf file; nullptr (logged) when it cannot be read.
    static std::shared_ptr<Font> LoadFile(const std::string& path);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float Ascent(float size) const;
    /// Below the baseline: negative.
    float Descent(float size) const;
    /// Distance between baselines of single-spaced lines.
    float LineHeight(float size) const;
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    /// A glyph as rasterised for drawing at `pixelSize` screen pixels.
    struct GlyphImage {
        bool valid = false;  // false: nothing to draw (space, or no room in the atlas)
        int bakeSize = 0;    // the size it was rasterised at
        Vec2 boxMin{0, 0};   // bitmap box in bake pixels from the pen on the baseline, y up
        Vec2 boxMax{0, 0};
        Vec2 uvMin{0, 0};  // atlas coordinates (v up)
        Vec2 uvMax{0, 0};
    };
    GlyphImage Glyph(uint32_t codepoint, float pixelSize);
    /// The atlas texture (pixels up to date after Flush).
    const Texture* Atlas() const { return m_atlas.get(); }

    /// The ladder size a glyph drawn at `pixelSize` is rasterised at.
    static int BakeSizeFor(float pixelSize);

    /// Frame start: empties atlases that ran full. Frame end: uploads changed atlas pixels.
    static void BeginFrameAll();
    static void FlushAll();

private:
    Font();
    bool Init();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::shared_ptr<Texture> m_atlas;
};

}  // namespace engine
