// Checks a screenshot of a scene: the picture is not blank, and every opaque, clearly coloured
// mesh of the scene shows its colour where the scene's main camera puts it (the engine's own
// projection decides where to look), as do the sky at the top, line renderers and particle bursts.
// Usage: check_screenshot PICTURE.png --assets DIR [--scene NAME]
// Exit code 0 when every check passes, 1 when one fails, 2 for bad arguments.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/SceneLoader.h"
#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"

namespace {

using engine::Color;

struct Hsv {
    float h, s, v;  // hue in degrees, saturation and value 0..1
};

// The largest channel picks the 120-degree part of the hue circle and the other two place the hue
// within it. For (0.2, 0.4, 0.8), blue is largest and d is 0.6, so h = 60 * (-0.2 / 0.6 + 4) =
// 220, s = 0.75 and v = 0.8.
Hsv ToHsv(float r, float g, float b) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const float d = mx - mn;
    float h = 0;
    // Equal channels would divide by zero here. A grey keeps hue 0, the same as pure red, so
    // callers must look at the saturation before they trust the hue.
    if (d > 1e-6f) {
        if (mx == r)
            h = 60.0f * std::fmod((g - b) / d, 6.0f);
        else if (mx == g)
            h = 60.0f * ((b - r) / d + 2.0f);
        else
            h = 60.0f * ((r - g) / d + 4.0f);
    }
    // fmod keeps the sign of its first argument, so a red with more blue than green comes out
    // negative: (1, 0, 0.5) gives -30, which becomes 330.
    if (h < 0) h += 360.0f;
    return {h, mx > 0 ? d / mx : 0.0f, mx};
}

// Hue is a circle, so the shorter way round counts: 350 and 10 are 20 apart, not 340. Both hues
// must lie within 0..360.
float HueDistance(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

class Picture {
public:
    explicit Picture(const engine::Texture& t) : m_t(t) {}
    int W() const { return m_t.Width(); }
    int H() const { return m_t.Height(); }
    // x, y in screen pixels with the origin at the bottom left.
    bool At(int x, int y, float& r, float& g, float& b) const {
        // A point outside the picture leaves r, g and b untouched, so callers set them beforehand.
        if (x < 0 || y < 0 || x >= W() || y >= H()) return false;
        // The texture's rows run from the top, so y is flipped: in a picture 100 high, y = 0 reads
        // row 99. Red sits in the highest byte; the lowest byte is not used.
        const uint32_t p = m_t.GetPixel(x, H() - 1 - y);
        r = static_cast<float>((p >> 24) & 0xff) / 255.0f;
        g = static_cast<float>((p >> 16) & 0xff) / 255.0f;
        b = static_cast<float>((p >> 8) & 0xff) / 255.0f;
        return true;
    }
    // Share of pixels in the square around (x, y) whose hue is within `tol` of `want` and that
    // are clearly coloured.
    float HueShare(int cx, int cy, int radius, const Hsv& want, float tol) const {
        int hits = 0, total = 0;
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x) {
                float r = 0, g = 0, b = 0;
                // Pixels beyond the edge count neither as hits nor in the total, so a square cut
                // by the border is judged by its visible part alone.
                if (!At(x, y, r, g, b)) continue;
                ++total;
                const Hsv h = ToHsv(r, g, b);
                // Without the saturation and value floors, grey and near-black pixels, whose hue
                // is 0 or mostly noise, could pass for red.
                if (h.s > 0.25f && h.v > 0.1f && HueDistance(h.h, want.h) <= tol) ++hits;
            }
        return total ? static_cast<float>(hits) / static_cast<float>(total) : 0.0f;
    }

private:
    // Held by reference: the texture must outlive this object.
    const engine::Texture& m_t;
};

int g_failures = 0;

void Report(bool ok, const std::string& what) {
    std::printf("%s  %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++g_failures;
}

}  // namespace

int main(int argc, char** argv) {
    std::string picturePath, assets, scene = "Demo";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without its value, matches no branch and ends in the usage
        // message, as does a second picture path.
        if (a == "--assets" && i + 1 < argc)
            assets = argv[++i];
        else if (a == "--scene" && i + 1 < argc)
            scene = argv[++i];
        else if (picturePath.empty() && a.rfind("--", 0) != 0)
            picturePath = a;
        else {
            std::fprintf(stderr, "usage: check_screenshot PICTURE.png --assets DIR [--scene NAME]\n");
            return 2;
        }
    }
    if (picturePath.empty() || assets.empty()) {
        std::fprintf(stderr, "usage: check_screenshot PICTURE.png --assets DIR [--scene NAME]\n");
        return 2;
    }

    std::ifstream in(picturePath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto texture = engine::Texture::Decode(bytes, &error);
    if (!texture) {
        std::printf("FAIL  cannot read \"%s\": %s\n", picturePath.c_str(), error.c_str());
        return 1;
    }
    const Picture pic(*texture);
    std::printf("picture %s: %dx%d\n", picturePath.c_str(), pic.W(), pic.H());

    // Not blank: many distinct colours and a real spread of brightness.
    {
        std::set<uint32_t> colours;
        double sum = 0, sum2 = 0;
        int n = 0;
        for (int y = 0; y < pic.H(); y += 3)
            for (int x = 0; x < pic.W(); x += 3) {
                float r = 0, g = 0, b = 0;
                pic.At(x, y, r, g, b);
                // Each channel is cut to 5 bits, so nearly equal shades fall into one class: 0.5
                // becomes 15 of 0..31.
                colours.insert((static_cast<uint32_t>(r * 31) << 10) | (static_cast<uint32_t>(g * 31) << 5) |
                               static_cast<uint32_t>(b * 31));
                const double l = 0.3 * r + 0.59 * g + 0.11 * b;
                sum += l;
                sum2 += l * l;
                ++n;
            }
        // Rounding can push the variance of a flat picture slightly below zero, and the square
        // root would then be NaN.
        const double mean = sum / n, sd = std::sqrt(std::max(0.0, sum2 / n - mean * mean));
        // Both conditions are needed: a half black, half white picture has a spread of 0.5 but
        // only two colour classes.
        Report(colours.size() >= 24 && sd > 0.05, "not blank (" + std::to_string(colours.size()) +
                                                      " colour classes, brightness spread " +
                                                      std::to_string(sd) + ")");
    }

    // The scene, laid out at the picture's size, says where each thing should be.
    engine::LogCapture quiet(true);
    engine::EngineConfig config;
    config.assetsDir = assets;
    config.screenWidth = pic.W();
    config.screenHeight = pic.H();
    engine::Engine eng(config);
    if (!engine::SceneLoader::LoadScene(scene)) {
        Report(false, "load the scene \"" + scene + "\"");
        return 1;
    }
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) {
        Report(false, "the scene has a main camera");
        return 1;
    }
    auto project = [&](const engine::Vec3& p, int& x, int& y) {
        const engine::Vec3 s = cam->WorldToScreenPoint(p);
        x = static_cast<int>(std::lround(s.x));
        y = static_cast<int>(std::lround(s.y));
        // A point behind the camera can still yield coordinates within the picture, so the depth
        // is tested too. x and y are written even when the result is false.
        return s.z > 0 && x >= 0 && y >= 0 && x < pic.W() && y < pic.H();
    };

    {
        const Color bg = cam->BackgroundColor();
        const Hsv want = ToHsv(bg.r, bg.g, bg.b);
        // Radius 3 around row H - 4 covers exactly the top seven rows. With 49 pixels, 45 must
        // match to exceed 0.9.
        const float share = pic.HueShare(pic.W() / 2, pic.H() - 4, 3, want, 15);
        Report(share > 0.9f, "sky at the top in the background colour");
    }

    int meshesChecked = 0;
    for (engine::MeshRenderer* r : engine::MeshRenderer::All()) {
        if (!r->IsAlive() || !r->IsEffective() || r->material().IsTransparent()) continue;
        const Color c = r->material().color;
        const Hsv want = ToHsv(c.r, c.g, c.b);
        if (want.s < 0.4f) continue;  // greys: shading makes their hue meaningless
        int x, y;
        const std::string name = "\"" + r->gameObject()->Name() + "\"";
        // A coloured mesh off screen is a failure, whereas lines and particles off screen are
        // skipped below.
        if (!project(r->Bounds().center, x, y)) {
            Report(false, name + " is on screen");
            continue;
        }
        // The sample is taken at the centre of the bounds, so the mesh must be visible there, not
        // hidden or hollow. At least 30 of the 49 pixels must match.
        const float share = pic.HueShare(x, y, 3, want, 22);
        float pr = 0, pg = 0, pb = 0;
        pic.At(x, y, pr, pg, pb);
        char buf[160];
        // The name is added outside the fixed buffer, so its length cannot cut off the numbers.
        std::snprintf(buf, sizeof(buf),
                      " colour at (%d, %d): want hue %.0f, pixel (%.2f, %.2f, %.2f), %.0f%% match", x, y,
                      want.h, pr, pg, pb, share * 100);
        Report(share >= 0.6f, name + buf);
        ++meshesChecked;
    }
    // Meshes with a wrong colour count here as well; this stops a scene with almost nothing to
    // check from passing.
    Report(meshesChecked >= 3,
           "at least three coloured meshes checked (" + std::to_string(meshesChecked) + ")");

    for (engine::LineRenderer* l : engine::LineRenderer::All()) {
        // The midpoint below reads two neighbouring points, so a shorter line has to be skipped.
        if (!l->IsAlive() || !l->IsEffective() || l->PositionCount() < 2) continue;
        const Color c = l->StartColor();
        const Hsv want = ToHsv(c.r, c.g, c.b);
        if (want.s < 0.4f) continue;
        const auto pts = l->WorldPositions();
        int x, y;
        // This is the middle of the central segment: two points use indices 0 and 1, five use 1
        // and 2.
        if (!project((pts[pts.size() / 2 - 1] + pts[pts.size() / 2]) * 0.5f, x, y)) continue;
        const float share = pic.HueShare(x, y, 4, want, 22);
        // A thin line fills little of the 9 x 9 square, so 5 of 81 pixels are enough.
        Report(share > 0.05f, "line on \"" + l->gameObject()->Name() + "\" shows near its middle");
    }

    for (engine::ParticleBurst* p : engine::ParticleBurst::All()) {
        if (!p->IsAlive() || !p->IsEffective()) continue;
        const Color c = p->GetColor();
        const Hsv want = ToHsv(c.r, c.g, c.b);
        int x, y;
        if (want.s < 0.4f || !project(p->transform()->Position(), x, y)) continue;
        const float share = pic.HueShare(x, y, 60, want, 22);
        // Particles scatter, so the square is wide and the share tiny: 30 of 121 x 121 pixels
        // suffice.
        Report(share > 0.002f, "particles of \"" + p->gameObject()->Name() + "\" show around it");
    }

    std::printf("%s\n", g_failures ? "screenshot check FAILED" : "screenshot check passed");
    return g_failures ? 1 : 0;
}
