#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <stb_truetype.h>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define SLINGSLICE_MAP_FONTS 1
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#define SLINGSLICE_MAP_FONTS 0
#endif

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// A phone's texts at 540x960 take a quarter of a 512 atlas at most (the shop, the sign-in list);
// a larger screen's glyphs make it grow at its first frame.
constexpr int kAtlasStart = 512;
constexpr int kAtlasMax = 4096;
constexpr int kPad = 1;
// Sizes glyphs are rasterised at; a glyph is drawn at most this one step smaller.
constexpr int kLadder[] = {6,  8,  10, 12, 14, 16, 18, 20,  22,  24,  26,  28,  32,  36,  40,  44,
                           48, 54, 60, 68, 76, 84, 96, 108, 120, 136, 152, 172, 192, 216, 240, 256};
constexpr const char* kSystemDir = "/usr/share/fonts/truetype/dejavu/";

/// The glyph atlas every face of a run shares: one coverage texture, packed in shelves straight
/// into its bytes (the only copy on this side). The faces' texts fill at most a quarter of it
/// each; one texture instead of one a face is 256 KiB less here and as much in the GL driver, and
/// texts of both faces go in one draw.
struct SharedAtlas {
    std::shared_ptr<Texture> texture;
    int size = kAtlasStart;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    bool full = false;
    bool dirty = false;
    uint64_t lastResetFrame = 0;
    bool everReset = false;
    uint64_t generation = 0;  // counts the emptyings: a face's glyph places hold for one

    void Reset(int edge) {
        size = edge;
        texture->SetAlphaPixels(edge, edge, std::vector<uint8_t>(static_cast<size_t>(edge) * edge, 0));
        shelfX = shelfY = shelfH = 0;
        full = false;
        dirty = true;
        ++generation;
    }
};

/// The current engine's fonts and their atlas: it fills up and is drawn within one run.
struct Fonts {
    std::vector<std::weak_ptr<Font>> live;
    std::shared_ptr<SharedAtlas> atlas;
    std::shared_ptr<Font> defaults[2];
    bool tried[2] = {false, false};
};

Fonts& TheFonts() {
    return Engine::Get().RunState<Fonts>();
}

std::vector<std::weak_ptr<Font>>& LiveFonts() {
    return TheFonts().live;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.data()), size));
}

// A font file's bytes, mapped read-only where the system can: stb_truetype reads the tables and
// the glyphs asked for, so only their pages become resident, not the whole file (some 0.7 MiB a
// DejaVu face). Elsewhere, or when the mapping fails, the bytes are read into memory.
class FontFile {
public:
    FontFile() = default;
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;
    ~FontFile() {
#if SLINGSLICE_MAP_FONTS
        if (m_map) ::munmap(m_map, m_size);
#endif
    }

    bool Open(const std::string& path) {
#if SLINGSLICE_MAP_FONTS
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
            ::close(fd);
            return false;
        }
        void* map = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ::close(fd);
        if (map != MAP_FAILED) {
            m_map = map;
            m_size = static_cast<size_t>(st.st_size);
            return true;
        }
#endif
        if (!ReadFile(path, m_copy)) return false;
        m_size = m_copy.size();
        return true;
    }
    const uint8_t* Data() const {
        return m_map ? static_cast<const uint8_t*>(m_map) : m_copy.data();
    }

private:
    std::vector<uint8_t> m_copy;
    void* m_map = nullptr;
    size_t m_size = 0;
};

}  // namespace

struct Font::Impl {
    FontFile file;
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
    std::shared_ptr<SharedAtlas> atlas;
    uint64_t glyphsGeneration = 0;                    // the atlas's generation `glyphs` are in
    std::unordered_map<uint64_t, GlyphImage> glyphs;  // key: bake size << 32 | codepoint
    mutable std::unordered_map<uint32_t, int> glyphIndex;

    int Index(uint32_t cp) const {
        auto it = glyphIndex.find(cp);
        if (it != glyphIndex.end()) return it->second;
        const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        glyphIndex.emplace(cp, g);
        return g;
    }
    float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

Font::Font() : m_impl(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Init() {
    Impl& m = *m_impl;
    const int offset = stbtt_GetFontOffsetForIndex(m.file.Data(), 0);
    if (offset < 0 || !stbtt_InitFont(&m.info, m.file.Data(), offset)) return false;
    stbtt_GetFontVMetrics(&m.info, &m.ascent, &m.descent, &m.lineGap);
    std::shared_ptr<SharedAtlas>& shared = TheFonts().atlas;
    if (!shared) {
        shared = std::make_shared<SharedAtlas>();
        shared->texture = std::make_shared<Texture>(1, 1);
        shared->texture->SetName("font atlas");
        shared->Reset(kAtlasStart);
        // Counted as a reset: an atlas that runs full in its first frames grows at once.
        shared->everReset = true;
        shared->lastResetFrame = Time::FrameCount();
    }
    m.atlas = shared;
    m.glyphsGeneration = shared->generation;
    m_atlas = shared->texture;
    return true;
}

std::shared_ptr<Font> Font::LoadFile(const std::string& path) {
    std::shared_ptr<Font> f(new Font());
    if (!f->m_impl->file.Open(path)) {
        Log::Error("UI: font \"" + path + "\" cannot be read");
        return nullptr;
    }
    if (!f->Init()) {
        Log::Error("UI: font \"" + path + "\" is not a TrueType font");
        return nullptr;
    }
    LiveFonts().push_back(f);
    return f;
}

std::shared_ptr<Font> Font::Default(Face face) {
    Fonts& all = TheFonts();
    std::shared_ptr<Font>* fonts = all.defaults;
    bool* tried = all.tried;
    const int i = face == Face::Bold ? 1 : 0;
    if (fonts[i] || tried[i]) return fonts[i];
    tried[i] = true;
    const std::string file = i ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::string> candidates = {std::string(kSystemDir) + file};
    if (!Resources::Root().empty()) candidates.push_back(Resources::Root() + "/Font/" + file);
    for (const std::string& path : candidates) {
        std::shared_ptr<Font> f(new Font());
        if (!f->m_impl->file.Open(path) || !f->Init()) continue;
        LiveFonts().push_back(f);
        fonts[i] = f;
        return f;
    }
    Log::Error("UI: font " + file + " not found (install fonts-dejavu-core); texts are not drawn");
    return nullptr;
}

float Font::Ascent(float size) const {
    return m_impl->ascent * m_impl->Scale(size);
}
float Font::Descent(float size) const {
    return m_impl->descent * m_impl->Scale(size);
}
float Font::LineHeight(float size) const {
    return (m_impl->ascent - m_impl->descent + m_impl->lineGap) * m_impl->Scale(size);
}
float Font::Advance(uint32_t cp, float size) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&m_impl->info, m_impl->Index(cp), &adv, &lsb);
    return adv * m_impl->Scale(size);
}
float Font::Kerning(uint32_t left, uint32_t right, float size) const {
    return stbtt_GetGlyphKernAdvance(&m_impl->info, m_impl->Index(left), m_impl->Index(right)) *
           m_impl->Scale(size);
}
bool Font::HasGlyph(uint32_t cp) const {
    return m_impl->Index(cp) != 0;
}

int Font::BakeSizeFor(float pixelSize) {
    for (int s : kLadder)
        if (s >= pixelSize - 0.01f) return s;
    return kLadder[std::size(kLadder) - 1];
}

Font::GlyphImage Font::Glyph(uint32_t cp, float pixelSize) {
    Impl& m = *m_impl;
    GlyphImage none;
    if (!(pixelSize >= 1)) return none;
    const int bake = BakeSizeFor(pixelSize);
    const uint64_t key = (static_cast<uint64_t>(bake) << 32) | cp;
    SharedAtlas& at = *m.atlas;
    if (m.glyphsGeneration != at.generation) {
        m.glyphs.clear();  // emptied since: drawn again where they land now
        m.glyphsGeneration = at.generation;
    }
    if (auto it = m.glyphs.find(key); it != m.glyphs.end()) return it->second;
    if (at.full) return none;
    const int index = m.Index(cp);
    const float scale = m.Scale(static_cast<float>(bake));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&m.info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    GlyphImage g;
    g.bakeSize = bake;
    if (w <= 0 || h <= 0) {
        m.glyphs.emplace(key, g);  // nothing to draw (a space)
        return g;
    }
    // Shelf packing: next to the last glyph, else on a new shelf below.
    if (at.shelfX + w + kPad > at.size) {
        at.shelfY += at.shelfH + kPad;
        at.shelfX = 0;
        at.shelfH = 0;
    }
    if (w + kPad > at.size || at.shelfY + h + kPad > at.size) {
        at.full = true;
        return none;
    }
    const int ax = at.shelfX + kPad, ay = at.shelfY + kPad;
    stbtt_MakeGlyphBitmap(&m.info, at.texture->EditPixels() + static_cast<size_t>(ay) * at.size + ax, w, h,
                          at.size, scale, scale, index);
    at.shelfX += w + kPad;
    at.shelfH = std::max(at.shelfH, h + kPad);
    at.dirty = true;
    const float s = static_cast<float>(at.size);
    g.valid = true;
    g.boxMin = Vec2(static_cast<float>(x0), static_cast<float>(-y1));
    g.boxMax = Vec2(static_cast<float>(x1), static_cast<float>(-y0));
    // Texture rows run top to bottom; uv v runs upward.
    g.uvMin = Vec2(ax / s, 1 - (ay + h) / s);
    g.uvMax = Vec2((ax + w) / s, 1 - ay / s);
    m.glyphs.emplace(key, g);
    return g;
}

void Font::BeginFrameAll() {
    Fonts& all = TheFonts();
    std::erase_if(all.live, [](const std::weak_ptr<Font>& w) { return w.expired(); });
    if (!all.atlas || !all.atlas->full) return;
    SharedAtlas& at = *all.atlas;
    // Running full again soon after the last reset: the frame needs more room.
    const uint64_t frame = Time::FrameCount();
    int size = at.size;
    if (at.everReset && frame - at.lastResetFrame < 120) size = std::min(kAtlasMax, size * 2);
    at.everReset = true;
    at.lastResetFrame = frame;
    at.Reset(size);
}

void Font::FlushAll() {
    SharedAtlas* at = TheFonts().atlas.get();
    if (!at || !at->dirty) return;
    at->dirty = false;
    at->texture->MarkChanged();
}

}  // namespace engine
