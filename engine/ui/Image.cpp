/*
 * Turns a sprite, or a plain colour without one, into the quads that draw it. Populate builds one
 * base quad from the rectangle, colour and uv box, then pushes it whole, cuts it along the border,
 * or passes it to the fill code. Partial fills work in 0..1 fractions of the base quad and cut it
 * with SubQuad; radial ones first get a Sweep from RadialSweep and test each piece with InSweep.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

REGISTER_COMPONENT(engine::Image);

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kMaxStrips = 512;

/// A quad covering the part [a, b] (0..1 fractions of the rectangle and of the uv box).
UiQuad SubQuad(const UiQuad& whole, const Vec2& a, const Vec2& b) {
    // The copy keeps texture and colour. Position and uv are cut by the same fractions, so the
    // picture is cropped, not squeezed: from 0.25 on, a quad 200 wide starts at 50.
    UiQuad q = whole;
    const Vec2 size = whole.max - whole.min, uvSize = whole.uvMax - whole.uvMin;
    q.min = whole.min + size * a;
    q.max = whole.min + size * b;
    q.uvMin = whole.uvMin + uvSize * a;
    q.uvMax = whole.uvMin + uvSize * b;
    return q;
}

/// The sweep of a radial fill in the unit square: centre, start angle, direction and full span.
struct Sweep {
    Vec2 center;
    float start;  // radians
    float dir;    // -1 clockwise, +1 counter-clockwise
    float span;   // radians of a full fill
};

// The start is the middle direction turned back by half the span, so a full fill just covers the
// inside. Bottom-left clockwise: inward 45 degrees, start 90, end 0 along the bottom edge.
Sweep RadialSweep(FillMethod m, int origin, bool clockwise) {
    const float dir = clockwise ? -1.0f : 1.0f;
    const float quarter = kTwoPi / 4;
    // Wraps the origin into 0..3 so it can index the tables; -1 becomes 3, where a single % would
    // leave it negative.
    origin = ((origin % 4) + 4) % 4;
    if (m == FillMethod::Radial90) {
        static const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // Direction from the corner into the square, then a half quarter to either side.
        static const float inward[4] = {quarter / 2, -quarter / 2, -3 * quarter / 2, 3 * quarter / 2};
        return {corners[origin], inward[origin] - dir * quarter / 2, dir, quarter};
    }
    if (m == FillMethod::Radial180) {
        static const Vec2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float inward[4] = {quarter, 0, -quarter, 2 * quarter};
        return {edges[origin], inward[origin] - dir * quarter, dir, 2 * quarter};
    }
    static const float toward[4] = {-quarter, 0, quarter, 2 * quarter};  // bottom, right, top, left
    return {Vec2(0.5f), toward[origin], dir, kTwoPi};
}

// Measures the point's angle from the start in the sweep's own direction, wrapped to one turn.
// Clockwise from 90 degrees, a point at 30 degrees gives 60.
bool InSweep(const Sweep& s, float filled, const Vec2& p) {
    const Vec2 d = p - s.center;
    float a = (std::atan2(d.y, d.x) - s.start) * s.dir;
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    return a <= filled;
}

}  // namespace

void Image::SetSpritePath(const std::string& path) {
    m_spritePath = path;
    if (path.empty()) {
        m_sprite.reset();
        return;
    }
    m_sprite = Resources::LoadSprite(path);
    if (!m_sprite) {
        std::string where = gameObject() ? gameObject()->Name() : std::string("?");
        Log::Error("UI: image '" + where + "': sprite \"" + path + "\" not found");
    }
}

void Image::SetFillAmount(float f) {
    // NaN becomes 0 first because clamp would let it through, and it would then pass both early
    // exits in PopulateFilled.
    m_fillAmount = std::clamp(std::isnan(f) ? 0.0f : f, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!m_sprite) return;
    rectTransform()->SetSizeDelta(m_sprite->NativeSize());
}

void Image::Populate(std::vector<UiQuad>& out, const UiMeshContext& ctx) {
    UiRect r = rectTransform()->Rect();
    UiQuad base;
    base.color = m_color;
    if (m_sprite && m_sprite->GetTexture()) {
        base.texture = m_sprite->GetTexture().get();
        const Vec4 uv = m_sprite->UvRect();  // v measured from the top
        // Flips v to run upwards: top 0.25 and bottom 0.5 become uvMin.y 0.5 and uvMax.y 0.75.
        base.uvMin = Vec2(uv.x, 1 - uv.w);
        base.uvMax = Vec2(uv.z, 1 - uv.y);
        // Fits the sprite inside the rectangle and centres it: 50x50 in 200x100 gets k = 2, so
        // size 100x100, moved right by 50. The size checks also guard the divisions.
        if (m_preserveAspect && m_type != ImageType::Sliced) {
            const Vec2 native = m_sprite->NativeSize();
            if (native.x > 0 && native.y > 0 && r.size.x > 0 && r.size.y > 0) {
                const float k = std::min(r.size.x / native.x, r.size.y / native.y);
                const Vec2 size = native * k;
                r.min += (r.size - size) * 0.5f;
                r.size = size;
            }
        }
    }
    base.min = r.min;
    base.max = r.Max();
    if (r.size.x == 0 || r.size.y == 0) return;
    switch (m_type) {
        case ImageType::Simple:
            out.push_back(base);
            break;
        case ImageType::Sliced:
            PopulateSliced(out, r, base);
            break;
        case ImageType::Filled:
            PopulateFilled(out, r, base, ctx);
            break;
    }
}

void Image::PopulateSliced(std::vector<UiQuad>& out, const UiRect& r, const UiQuad& base) {
    Vec4 b = m_border;
    const Texture* tex = base.texture;
    // With no texture or border one quad is enough, and tex is non-null from here on.
    if (!tex || b == Vec4(0)) {
        out.push_back(base);
        return;
    }
    // Borders keep their size unless the rectangle is too small for them.
    const float kx = (b.x + b.z) > r.size.x ? r.size.x / (b.x + b.z) : 1.0f;
    // Opposite borders shrink by one factor until they meet: 30 + 30 in a height of 40 gives 2/3,
    // so 20 each and an empty middle row, which the loop skips.
    const float ky = (b.y + b.w) > r.size.y ? r.size.y / (b.y + b.w) : 1.0f;
    const float tw = static_cast<float>(tex->Width()), th = static_cast<float>(tex->Height());
    const float xs[4] = {r.min.x, r.min.x + b.x * kx, r.Max().x - b.z * kx, r.Max().x};
    const float ys[4] = {r.min.y, r.min.y + b.y * ky, r.Max().y - b.w * ky, r.Max().y};
    // The uv cuts use the unscaled border over the whole texture's size, because uvs span the
    // texture, not the sprite. A squeezed border therefore still shows all its pixels.
    const float us[4] = {base.uvMin.x, base.uvMin.x + b.x / tw, base.uvMax.x - b.z / tw, base.uvMax.x};
    const float vs[4] = {base.uvMin.y, base.uvMin.y + b.y / th, base.uvMax.y - b.w / th, base.uvMax.y};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
            UiQuad q = base;
            q.min = Vec2(xs[i], ys[j]);
            q.max = Vec2(xs[i + 1], ys[j + 1]);
            q.uvMin = Vec2(us[i], vs[j]);
            q.uvMax = Vec2(us[i + 1], vs[j + 1]);
            out.push_back(q);
        }
    }
}

void Image::PopulateFilled(std::vector<UiQuad>& out, const UiRect& r, const UiQuad& base,
                           const UiMeshContext& ctx) {
    const float f = m_fillAmount;
    if (f <= 0) return;
    if (f >= 1) {
        out.push_back(base);
        return;
    }
    switch (m_fillMethod) {
        case FillMethod::Horizontal:
            if (m_fillOrigin == 1)
                out.push_back(SubQuad(base, Vec2(1 - f, 0), Vec2(1, 1)));
            else
                out.push_back(SubQuad(base, Vec2(0, 0), Vec2(f, 1)));
            return;
        case FillMethod::Vertical:
            if (m_fillOrigin == 1)
                out.push_back(SubQuad(base, Vec2(0, 1 - f), Vec2(1, 1)));
            else
                out.push_back(SubQuad(base, Vec2(0, 0), Vec2(1, f)));
            return;
        default:
            break;
    }
    // Radial: horizontal strips about a pixel high; along each strip the sweep's two edges
    // split it into at most three pieces, each wholly in or out of the sweep.
    const Sweep s = RadialSweep(m_fillMethod, m_fillOrigin, m_fillClockwise);
    const float filled = f * s.span;
    const float edges[2] = {s.start, s.start + s.dir * filled};
    // The count follows the height on screen: 40 units at scale 1.5 make 60 strips. The minimum of
    // 1 keeps the divisions by strips valid.
    const int strips = std::clamp(static_cast<int>(std::ceil(r.size.y * ctx.pixelScale)), 1, kMaxStrips);
    for (int k = 0; k < strips; ++k) {
        const float y0 = static_cast<float>(k) / strips, y1 = static_cast<float>(k + 1) / strips;
        const float yc = (y0 + y1) / 2;
        float mids[2];
        int m = 0;
        // Finds where each edge, a ray from the centre, crosses the strip's middle line. At 45
        // degrees from (0.5, 0.5) with yc 0.75, t is about 0.354 and x is 0.75. Nearly level rays
        // are skipped to avoid dividing by almost zero; negative t lies behind the centre.
        for (float a : edges) {
            const float sy = std::sin(a), cy = std::cos(a);
            if (std::fabs(sy) < 1e-6f) continue;
            const float t = (yc - s.center.y) / sy;
            if (t < 0) continue;
            const float x = s.center.x + t * cy;
            if (x > 0 && x < 1) mids[m++] = x;
        }
        // The cuts must ascend, or the pieces between them would overlap or be dropped as empty.
        if (m == 2 && mids[1] < mids[0]) std::swap(mids[0], mids[1]);
        float cuts[4] = {0, 1, 1, 1};
        int n = 1;
        for (int i = 0; i < m; ++i)
            cuts[n++] = mids[i];
        cuts[n++] = 1;
        for (int i = 0; i + 1 < n; ++i) {
            const float x0 = cuts[i], x1 = cuts[i + 1];
            if (x1 <= x0) continue;
            if (InSweep(s, filled, Vec2((x0 + x1) / 2, yc)))
                out.push_back(SubQuad(base, Vec2(x0, y0), Vec2(x1, y1)));
        }
    }
}

void Image::LoadFields(const TemplateFields& f) {
    Graphic::LoadFields(f);
    // Has() tells a missing field, which keeps the sprite, from an empty one, which clears it.
    if (f.Has("sprite")) SetSpritePath(f.GetString("sprite", ""));
    const std::string where = "[" + f.TemplatePath() + "] " + f.ObjectPath();
    const std::string type = f.GetString("imageType", "");
    if (type == "Simple")
        m_type = ImageType::Simple;
    else if (type == "Sliced")
        m_type = ImageType::Sliced;
    else if (type == "Filled")
        m_type = ImageType::Filled;
    else if (!type.empty())
        Log::Error("UI: " + where + " unknown image type \"" + type + "\"");
    m_preserveAspect = f.GetBool("preserveAspect", m_preserveAspect);
    SetSpriteBorder(f.GetVec4("border", m_border));
    const std::string method = f.GetString("fillMethod", "");
    // The index is cast to FillMethod, so this order must match the enum's values.
    static const char* const kMethods[] = {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"};
    if (!method.empty()) {
        bool found = false;
        for (int i = 0; i < 5; ++i)
            if (method == kMethods[i]) {
                m_fillMethod = static_cast<FillMethod>(i);
                found = true;
            }
        if (!found) Log::Error("UI: " + where + " unknown fill method \"" + method + "\"");
    }
    SetFillAmount(f.GetFloat("fillAmount", m_fillAmount));
    m_fillOrigin = f.GetInt("fillOrigin", m_fillOrigin);
    m_fillClockwise = f.GetBool("fillClockwise", m_fillClockwise);
    // Must follow the sprite loading above, since SetNativeSize does nothing without a sprite.
    if (f.GetBool("setNativeSize", false)) SetNativeSize();
}

}  // namespace engine
