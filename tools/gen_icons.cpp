// Draws the game's UI icons and the web page's app icons from simple shapes (signed distance
// fields, antialiased, with a dark outline around each icon's silhouette) and writes them as RGBA
// PNG files:
//
//   gen_icons [resource root] [app icon folder]     (defaults: assets, web/icons beside the root)
//
// <root>/Atlas/Shop/Item0.png .. Item7.png   one picture per shop item (the ItemId of the table)
// <root>/Atlas/Common/Coin.png, Lock.png, Check.png, Badge.png, Bag.png, Calendar.png, Gear.png,
//                     Note.png, Vibrate.png      (all 128 x 128)
// <app icon folder>/icon-48.png, icon-192.png, icon-512.png   the home-screen icon: a knife in
//                     a split apple on a rounded tile
//                   icon-maskable-512.png   the same on a full square, the picture inside the
//                     middle 80% that a phone's mask keeps
//                   apple-touch-icon.png   180 x 180, on a full square (iOS rounds it itself)
// The output is the same on every run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Texture.h"

namespace {

constexpr int kSize = 128;
constexpr double kPi = 3.14159265358979323846;

struct V2 {
    double x, y;
};
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, double k) {
    return {a.x * k, a.y * k};
}
double Dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
double Len(V2 a) {
    return std::sqrt(Dot(a, a));
}

struct Rgba {
    double r, g, b, a;
};
Rgba Hex(uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, a};
}
Rgba Lerp(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

/// Signed distance in icon units (the icon spans 0..1, y down): negative inside.
using Sdf = std::function<double(V2)>;

Sdf Circle(V2 c, double r) {
    return [=](V2 p) { return Len(p - c) - r; };
}
Sdf Ring(V2 c, double r, double halfWidth) {
    return [=](V2 p) { return std::fabs(Len(p - c) - r) - halfWidth; };
}
/// A box with rounded corners, centre `c`, half size `h`, corner radius `rad`.
Sdf Box(V2 c, V2 h, double rad = 0) {
    return [=](V2 p) {
        const V2 d{std::fabs(p.x - c.x) - h.x + rad, std::fabs(p.y - c.y) - h.y + rad};
        const V2 outside{std::max(d.x, 0.0), std::max(d.y, 0.0)};
        return Len(outside) + std::min(std::max(d.x, d.y), 0.0) - rad;
    };
}
/// A segment from a to b with round ends of radius r.
Sdf Capsule(V2 a, V2 b, double r) {
    return [=](V2 p) {
        const V2 pa = p - a, ba = b - a;
        const double h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0, 1.0);
        return Len(pa - ba * h) - r;
    };
}
/// Any simple polygon (points in order); even-odd inside test.
Sdf Poly(std::vector<V2> pts) {
    return [pts](V2 p) {
        double d = 1e9;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const V2 e = pts[j] - pts[i], w = p - pts[i];
            const double h = std::clamp(Dot(w, e) / Dot(e, e), 0.0, 1.0);
            d = std::min(d, Len(w - e * h));
            if ((pts[i].y > p.y) != (pts[j].y > p.y) &&
                p.x < (pts[j].x - pts[i].x) * (p.y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}
Sdf Union(Sdf a, Sdf b) {
    return [=](V2 p) { return std::min(a(p), b(p)); };
}
Sdf Subtract(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), -b(p)); };
}
/// Inside `a` and inside `b`.
Sdf Intersect(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), b(p)); };
}
/// The side of the line through `c` where Dot(p - c, n) < 0 (`n` of unit length).
Sdf HalfPlane(V2 c, V2 n) {
    return [=](V2 p) { return Dot(p - c, n); };
}
/// `s` moved by `d`.
Sdf Move(Sdf s, V2 d) {
    return [=](V2 p) { return s(p - d); };
}
/// `s` scaled by `k` around `c` (distances scale with it).
Sdf Scale(Sdf s, V2 c, double k) {
    return [=](V2 p) { return k * s(V2{c.x + (p.x - c.x) / k, c.y + (p.y - c.y) / k}); };
}
/// `s` turned by `degrees` (clockwise on screen) around `c`.
Sdf Rotate(Sdf s, V2 c, double degrees) {
    const double a = -degrees * kPi / 180.0, cs = std::cos(a), sn = std::sin(a);
    return [=](V2 p) {
        const V2 d = p - c;
        return s(V2{c.x + d.x * cs - d.y * sn, c.y + d.x * sn + d.y * cs});
    };
}

/// One filled shape with a gradient from `top` (at y0) to `bottom` (at y1).
struct Layer {
    Sdf shape;
    Rgba top, bottom;
    double y0 = 0.0, y1 = 1.0;
    bool outlined = true;  // part of the silhouette that gets the outline
};
Layer Fill(Sdf s, Rgba c, bool outlined = true) {
    return {std::move(s), c, c, 0, 1, outlined};
}
Layer Grad(Sdf s, Rgba top, Rgba bottom, double y0, double y1) {
    return {std::move(s), top, bottom, y0, y1, true};
}

Rgba Over(Rgba dst, Rgba src) {
    const double a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {0, 0, 0, 0};
    auto ch = [&](double s, double d) { return (s * src.a + d * dst.a * (1 - src.a)) / a; };
    return {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), a};
}

Rgba Shade(const Layer& l, V2 p, double cov) {
    const double t = std::clamp((p.y - l.y0) / (l.y1 - l.y0), 0.0, 1.0);
    Rgba f = Lerp(l.top, l.bottom, t);
    f.a *= cov;
    return f;
}

/// Renders the layers over a transparent `size` x `size` picture: the `backdrop` layers first,
/// then the outline (the union of outlined shapes grown by `outline`), then each fill in order.
/// Edges are antialiased over one pixel.
engine::Texture Render(const std::vector<Layer>& layers, double outline = 0.035,
                       Rgba outlineColor = Hex(0x1B1B2A), int size = kSize,
                       const std::vector<Layer>& backdrop = {}) {
    std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
    const double pixel = 1.0 / size;
    auto coverage = [&](double d) { return std::clamp(0.5 - d / pixel, 0.0, 1.0); };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const V2 p{(x + 0.5) * pixel, (y + 0.5) * pixel};
            Rgba c{0, 0, 0, 0};
            for (const Layer& l : backdrop) {
                const double cov = coverage(l.shape(p));
                if (cov > 0) c = Over(c, Shade(l, p, cov));
            }
            if (outline > 0) {
                double d = 1e9;
                for (const Layer& l : layers)
                    if (l.outlined) d = std::min(d, l.shape(p));
                const double cov = coverage(d - outline);
                if (cov > 0)
                    c = Over(c, Rgba{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * cov});
            }
            for (const Layer& l : layers) {
                const double cov = coverage(l.shape(p));
                if (cov > 0) c = Over(c, Shade(l, p, cov));
            }
            uint8_t* o = &px[(static_cast<size_t>(y) * size + x) * 4];
            o[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
            o[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
            o[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
            o[3] = static_cast<uint8_t>(std::lround(std::clamp(c.a, 0.0, 1.0) * 255));
        }
    }
    return engine::Texture(size, size, std::move(px));
}

// ---- the pictures ----------------------------------------------------------------------------------
// Blades are drawn pointing up in a frame centred on the icon, then turned 45 degrees. The knife
// in play is cut to these same outlines and colours (tools/gen_knives.py writes the eight looks):
// a change to a shop item's picture here goes there too.

const V2 kMid{0.5, 0.5};
const Rgba kSteelTop = Hex(0xF4F7FB), kSteelBottom = Hex(0x9AA6B8);
const Rgba kWood = Hex(0x8A5A2B), kWoodDark = Hex(0x5E3A17);

std::vector<Layer> Turned(std::vector<Layer> layers, double degrees = 45) {
    for (Layer& l : layers)
        l.shape = Rotate(l.shape, kMid, degrees);
    return layers;
}

/// A classic blade: a pointed steel blade, a guard and a wooden grip.
std::vector<Layer> ClassicBlade() {
    return Turned({
        Grad(Poly({{0.5, 0.06}, {0.58, 0.2}, {0.58, 0.6}, {0.42, 0.6}, {0.42, 0.2}}), kSteelTop, kSteelBottom,
             0.1, 0.6),
        Fill(Poly({{0.5, 0.08}, {0.52, 0.2}, {0.52, 0.58}, {0.5, 0.58}}), Hex(0xFFFFFF, 0.7), false),
        Fill(Box({0.5, 0.63}, {0.14, 0.03}, 0.02), Hex(0xC9A227)),
        Grad(Box({0.5, 0.79}, {0.055, 0.13}, 0.04), kWood, kWoodDark, 0.66, 0.92),
        Fill(Circle({0.5, 0.93}, 0.045), Hex(0xC9A227)),
    });
}

/// A kitchen knife: a broad blade with a straight spine and a black grip with rivets.
std::vector<Layer> KitchenKnife() {
    return Turned({
        Grad(Poly({{0.45, 0.07}, {0.6, 0.3}, {0.6, 0.6}, {0.42, 0.6}, {0.42, 0.12}}), kSteelTop, kSteelBottom,
             0.1, 0.6),
        Fill(Poly({{0.45, 0.1}, {0.47, 0.14}, {0.47, 0.58}, {0.44, 0.58}, {0.44, 0.13}}), Hex(0xFFFFFF, 0.6),
             false),
        Grad(Box({0.5, 0.77}, {0.07, 0.17}, 0.05), Hex(0x3A3A46), Hex(0x16161C), 0.6, 0.94),
        Fill(Circle({0.5, 0.7}, 0.022), Hex(0xD8DCE4), false),
        Fill(Circle({0.5, 0.82}, 0.022), Hex(0xD8DCE4), false),
    });
}

/// A steel cleaver: a wide rectangular blade with a hole near its top corner.
std::vector<Layer> Cleaver() {
    return Turned({
        Grad(Subtract(Box({0.5, 0.34}, {0.2, 0.26}, 0.04), Circle({0.62, 0.16}, 0.04)), kSteelTop,
             Hex(0x7F8A9C), 0.08, 0.6),
        Fill(Box({0.34, 0.34}, {0.03, 0.24}, 0.02), Hex(0xFFFFFF, 0.45), false),
        Grad(Box({0.5, 0.78}, {0.06, 0.17}, 0.05), kWood, kWoodDark, 0.6, 0.95),
    });
}

/// A golden blade: the classic shape in gold with a ruby in the guard.
std::vector<Layer> GoldenBlade() {
    return Turned({
        Grad(Poly({{0.5, 0.05}, {0.59, 0.2}, {0.59, 0.6}, {0.41, 0.6}, {0.41, 0.2}}), Hex(0xFFF1A0),
             Hex(0xD99A16), 0.1, 0.6),
        Fill(Poly({{0.5, 0.08}, {0.52, 0.2}, {0.52, 0.58}, {0.5, 0.58}}), Hex(0xFFFFFF, 0.6), false),
        Fill(Box({0.5, 0.63}, {0.16, 0.035}, 0.03), Hex(0xB37A10)),
        Fill(Circle({0.5, 0.63}, 0.03), Hex(0xE0223A), false),
        Grad(Box({0.5, 0.8}, {0.055, 0.13}, 0.04), Hex(0x6B2A12), Hex(0x3E1606), 0.66, 0.93),
        Fill(Circle({0.5, 0.94}, 0.045), Hex(0xE8B52A)),
    });
}

/// A hunting knife: a blade whose edge sweeps up to the tip, a brass guard and a green grip.
std::vector<Layer> HuntingKnife() {
    return Turned({
        Grad(Poly({{0.56, 0.06}, {0.6, 0.2}, {0.59, 0.6}, {0.42, 0.6}, {0.41, 0.35}, {0.45, 0.2}}), kSteelTop,
             kSteelBottom, 0.1, 0.6),
        Fill(Poly({{0.55, 0.1}, {0.57, 0.2}, {0.56, 0.58}, {0.53, 0.58}, {0.54, 0.2}}), Hex(0xFFFFFF, 0.55),
             false),
        Fill(Box({0.5, 0.63}, {0.15, 0.03}, 0.03), Hex(0xB8862B)),
        Grad(Box({0.5, 0.79}, {0.06, 0.14}, 0.05), Hex(0x4F7A3A), Hex(0x2C4A1E), 0.65, 0.93),
        Fill(Box({0.5, 0.79}, {0.065, 0.012}, 0.01), Hex(0x1E2E14), false),
    });
}

/// A dragon blade: a red blade with a jagged back edge and a dark grip.
std::vector<Layer> DragonBlade() {
    return Turned({
        Grad(Poly({{0.5, 0.04},
                   {0.6, 0.18},
                   {0.66, 0.22},
                   {0.6, 0.28},
                   {0.66, 0.34},
                   {0.6, 0.4},
                   {0.66, 0.46},
                   {0.6, 0.52},
                   {0.59, 0.6},
                   {0.41, 0.6},
                   {0.41, 0.18}}),
             Hex(0xFF8A4C), Hex(0xB3121F), 0.06, 0.6),
        Fill(Poly({{0.49, 0.1}, {0.51, 0.18}, {0.5, 0.56}, {0.47, 0.56}, {0.47, 0.18}}), Hex(0xFFE08A, 0.7),
             false),
        Fill(Poly({{0.3, 0.66}, {0.5, 0.6}, {0.7, 0.66}, {0.5, 0.68}}), Hex(0x2B2B33)),
        Grad(Box({0.5, 0.8}, {0.055, 0.13}, 0.04), Hex(0x3A2030), Hex(0x1A0C14), 0.67, 0.93),
        Fill(Circle({0.5, 0.94}, 0.04), Hex(0xFFB23A)),
    });
}

/// A ninja star: four points around a hole.
std::vector<Layer> NinjaStar() {
    std::vector<V2> pts;
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4.0 - kPi / 2.0;
        const double r = (i % 2 == 0) ? 0.42 : 0.12;
        pts.push_back({0.5 + r * std::cos(a), 0.5 + r * std::sin(a)});
    }
    return Turned({Grad(Subtract(Poly(pts), Circle(kMid, 0.05)), Hex(0xD7DDE8), Hex(0x5D6677), 0.1, 0.9),
                   Fill(Ring(kMid, 0.085, 0.012), Hex(0x2E3440), false)},
                  15);
}

/// A crystal sword: a long pale-blue faceted blade with a silver cross guard.
std::vector<Layer> CrystalSword() {
    return Turned({
        Grad(Poly({{0.5, 0.03}, {0.57, 0.14}, {0.57, 0.64}, {0.43, 0.64}, {0.43, 0.14}}), Hex(0xD8FBFF),
             Hex(0x3FA9E0), 0.05, 0.64),
        Fill(Poly({{0.5, 0.05}, {0.57, 0.14}, {0.57, 0.64}, {0.5, 0.64}}), Hex(0x1F6FB5, 0.35), false),
        Fill(Box({0.5, 0.67}, {0.17, 0.03}, 0.03), Hex(0xC8D0DC)),
        Grad(Box({0.5, 0.81}, {0.045, 0.12}, 0.03), Hex(0x4A4F66), Hex(0x23263A), 0.7, 0.93),
        Fill(Circle({0.5, 0.95}, 0.04), Hex(0x9AE8FF)),
    });
}

std::vector<Layer> Coin() {
    return {Grad(Circle(kMid, 0.42), Hex(0xFFE36B), Hex(0xE29A12), 0.1, 0.9),
            Fill(Ring(kMid, 0.31, 0.025), Hex(0xB8740A), false),
            Grad(Poly({{0.5, 0.3},
                       {0.555, 0.43},
                       {0.69, 0.44},
                       {0.585, 0.53},
                       {0.62, 0.67},
                       {0.5, 0.59},
                       {0.38, 0.67},
                       {0.415, 0.53},
                       {0.31, 0.44},
                       {0.445, 0.43}}),
                 Hex(0xFFF6C2), Hex(0xF2B530), 0.3, 0.7),
            Fill(Capsule({0.3, 0.3}, {0.36, 0.24}, 0.025), Hex(0xFFFFFF, 0.6), false)};
}

std::vector<Layer> Lock() {
    return {Fill(Subtract(Ring({0.5, 0.4}, 0.16, 0.045), Box({0.5, 0.55}, {0.3, 0.12})), Hex(0xB9C2D0)),
            Fill(Box({0.34, 0.47}, {0.045, 0.08}), Hex(0xB9C2D0)),
            Fill(Box({0.66, 0.47}, {0.045, 0.08}), Hex(0xB9C2D0)),
            Grad(Box({0.5, 0.66}, {0.27, 0.21}, 0.06), Hex(0xFFCB45), Hex(0xD98A0B), 0.45, 0.87),
            Fill(Union(Circle({0.5, 0.62}, 0.055), Box({0.5, 0.71}, {0.025, 0.07})), Hex(0x5A3A06), false)};
}

std::vector<Layer> Check() {
    return {Grad(Circle(kMid, 0.42), Hex(0x6BE07A), Hex(0x1E9C3A), 0.1, 0.9),
            Fill(Union(Capsule({0.3, 0.52}, {0.45, 0.67}, 0.055), Capsule({0.45, 0.67}, {0.72, 0.36}, 0.055)),
                 Hex(0xFFFFFF), false)};
}

std::vector<Layer> Badge() {
    return {Grad(Circle(kMid, 0.4), Hex(0xFF6B6B), Hex(0xD41C2C), 0.1, 0.9),
            Fill(Union(Capsule({0.5, 0.28}, {0.5, 0.56}, 0.06), Circle({0.5, 0.71}, 0.065)), Hex(0xFFFFFF),
                 false)};
}

/// A shopping bag for the shop button.
std::vector<Layer> Bag() {
    return {Fill(Subtract(Ring({0.5, 0.34}, 0.14, 0.035), Box({0.5, 0.5}, {0.3, 0.14})), Hex(0x6B3E1E)),
            Grad(Poly({{0.22, 0.36}, {0.78, 0.36}, {0.84, 0.88}, {0.16, 0.88}}), Hex(0xFF9B3D), Hex(0xE0551B),
                 0.36, 0.88),
            Fill(Circle({0.36, 0.45}, 0.03), Hex(0x6B3E1E), false),
            Fill(Circle({0.64, 0.45}, 0.03), Hex(0x6B3E1E), false),
            Fill(Poly({{0.5, 0.52},
                       {0.535, 0.6},
                       {0.62, 0.61},
                       {0.555, 0.67},
                       {0.575, 0.76},
                       {0.5, 0.71},
                       {0.425, 0.76},
                       {0.445, 0.67},
                       {0.38, 0.61},
                       {0.465, 0.6}}),
                 Hex(0xFFF3B0), false)};
}

/// A calendar page for the sign-in button.
std::vector<Layer> Calendar() {
    std::vector<Layer> l = {
        Grad(Box({0.5, 0.56}, {0.36, 0.32}, 0.06), Hex(0xFFFFFF), Hex(0xDCE3EE), 0.24, 0.88),
        Fill(Box({0.5, 0.32}, {0.36, 0.09}, 0.05), Hex(0xE8413C)),
        Fill(Box({0.5, 0.37}, {0.36, 0.04}), Hex(0xE8413C), false),
        Fill(Capsule({0.34, 0.16}, {0.34, 0.28}, 0.03), Hex(0x55606E)),
        Fill(Capsule({0.66, 0.16}, {0.66, 0.28}, 0.03), Hex(0x55606E))};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            l.push_back(Fill(Box({0.32 + c * 0.18, 0.55 + r * 0.17}, {0.055, 0.05}, 0.015),
                             (r == 1 && c == 2) ? Hex(0x2FB24C) : Hex(0x9AA6B8), false));
    return l;
}

std::vector<Layer> Gear() {
    Sdf teeth = Circle(kMid, 0.3);
    for (int i = 0; i < 8; ++i)
        teeth = Union(teeth, Rotate(Box({0.5, 0.15}, {0.065, 0.1}, 0.02), kMid, i * 45.0));
    return {Grad(Subtract(teeth, Circle(kMid, 0.12)), Hex(0xDCE3EE), Hex(0x7D8899), 0.08, 0.92)};
}

std::vector<Layer> Note() {
    return {Grad(Union(Union(Circle({0.33, 0.74}, 0.11), Circle({0.7, 0.66}, 0.11)),
                       Union(Union(Box({0.425, 0.47}, {0.03, 0.27}), Box({0.795, 0.39}, {0.03, 0.27})),
                             Poly({{0.395, 0.2}, {0.825, 0.1}, {0.825, 0.24}, {0.395, 0.34}}))),
                 Hex(0xFFE36B), Hex(0xF29A12), 0.1, 0.9)};
}

/// A phone with shake marks for the vibration switch.
std::vector<Layer> Vibrate() {
    return {Grad(Box(kMid, {0.16, 0.3}, 0.05), Hex(0x4A5570), Hex(0x222838), 0.2, 0.8),
            Fill(Box({0.5, 0.47}, {0.12, 0.22}, 0.02), Hex(0x8FD3FF), false),
            Fill(Circle({0.5, 0.74}, 0.025), Hex(0xDCE3EE), false),
            Fill(Capsule({0.2, 0.38}, {0.2, 0.62}, 0.025), Hex(0xFFE36B)),
            Fill(Capsule({0.8, 0.38}, {0.8, 0.62}, 0.025), Hex(0xFFE36B)),
            Fill(Capsule({0.1, 0.44}, {0.1, 0.56}, 0.025), Hex(0xFFE36B)),
            Fill(Capsule({0.9, 0.44}, {0.9, 0.56}, 0.025), Hex(0xFFE36B))};
}

// ---- the app icon ----------------------------------------------------------------------------------
// The page's home-screen icon: the game's moment, a knife that has just split an apple, on a tile
// in the page's colours. The apple is cut along the blade; its halves part across it.

/// The picture, `k` of the icon's size around its centre (1 fills it; a maskable icon keeps
/// what lies within the middle 80%).
std::vector<Layer> AppIcon(double k) {
    const V2 c{0.5, 0.53};
    const V2 n{std::sqrt(0.5), std::sqrt(0.5)};  // across the cut: the blade runs up and right
    const double part = 0.075;
    const Sdf apple = Union(Circle(c, 0.27), Circle({c.x, c.y - 0.1}, 0.2));
    const Sdf upper = Move(Intersect(apple, HalfPlane(c, n)), n * -part);
    const Sdf lower = Move(Intersect(apple, HalfPlane(c, n * -1.0)), n * part);
    // The cut faces: a band of flesh along each half's straight edge.
    const Sdf upperFace = Intersect(upper, [=](V2 p) { return -Dot(p - c, n) - part - 0.06; });
    const Sdf lowerFace = Intersect(lower, [=](V2 p) { return Dot(p - c, n) - part - 0.06; });
    std::vector<Layer> l = {
        Grad(upper, Hex(0xFF6A57), Hex(0xC4162A), 0.2, 0.75),
        Fill(Intersect(upper, Subtract(upperFace, Move(upperFace, n * -0.02))), Hex(0xFFF0C8), false),
        Grad(lower, Hex(0xFF6A57), Hex(0xB0122A), 0.3, 0.85),
        Fill(Intersect(lower, Subtract(lowerFace, Move(lowerFace, n * 0.02))), Hex(0xFFF0C8), false),
        Fill(Capsule({0.42, 0.2}, {0.4, 0.1}, 0.018), Hex(0x5E3A17)),
        Grad(Rotate(Box({0.5, 0.1}, {0.035, 0.075}, 0.035), {0.47, 0.16}, 60), Hex(0x7FE07A), Hex(0x2E9C3A),
             0.05, 0.2),
        Fill(Capsule({0.24, 0.4}, {0.3, 0.34}, 0.02), Hex(0xFFFFFF, 0.55), false),
    };
    for (Layer& layer : ClassicBlade())
        l.push_back(layer);
    for (Layer& layer : l)
        layer.shape = Scale(layer.shape, kMid, k);
    return l;
}

/// The tile under the app icon: rounded (`radius` of the icon) or a full square (0).
std::vector<Layer> AppTile(double radius) {
    return {Grad(Box(kMid, {0.5, 0.5}, radius), Hex(0x34406A), Hex(0x141A29), 0.0, 1.0)};
}

bool Write(const std::filesystem::path& file, const engine::Texture& tex) {
    const std::vector<uint8_t> png = tex.EncodePng();
    if (png.empty()) return false;
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path root = argc > 1 ? argv[1] : "assets";
    const std::filesystem::path appIcons =
        argc > 2 ? std::filesystem::path(argv[2]) : root.parent_path() / "web" / "icons";
    struct Icon {
        const char* path;
        std::vector<Layer> layers;
    };
    const Icon icons[] = {
        {"Atlas/Shop/Item0", ClassicBlade()}, {"Atlas/Shop/Item1", KitchenKnife()},
        {"Atlas/Shop/Item2", Cleaver()},      {"Atlas/Shop/Item3", GoldenBlade()},
        {"Atlas/Shop/Item4", HuntingKnife()}, {"Atlas/Shop/Item5", DragonBlade()},
        {"Atlas/Shop/Item6", NinjaStar()},    {"Atlas/Shop/Item7", CrystalSword()},
        {"Atlas/Common/Coin", Coin()},        {"Atlas/Common/Lock", Lock()},
        {"Atlas/Common/Check", Check()},      {"Atlas/Common/Badge", Badge()},
        {"Atlas/Common/Bag", Bag()},          {"Atlas/Common/Calendar", Calendar()},
        {"Atlas/Common/Gear", Gear()},        {"Atlas/Common/Note", Note()},
        {"Atlas/Common/Vibrate", Vibrate()},
    };
    int failures = 0;
    auto save = [&](const std::filesystem::path& file, const engine::Texture& tex) {
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec || !Write(file, tex)) {
            std::fprintf(stderr, "gen_icons: cannot write %s\n", file.string().c_str());
            ++failures;
            return;
        }
        std::printf("%s\n", file.string().c_str());
    };
    for (const Icon& icon : icons)
        save(root / (std::string(icon.path) + ".png"), Render(icon.layers));
    // The outline grows with the icon's size in icon units: at 48 pixels it stays about two wide.
    struct AppIconFile {
        const char* name;
        int size;
        double scale, tileRadius;
    };
    const AppIconFile appFiles[] = {
        {"icon-48.png", 48, 1.0, 0.2},           {"icon-192.png", 192, 1.0, 0.2},
        {"icon-512.png", 512, 1.0, 0.2},         {"icon-maskable-512.png", 512, 0.78, 0.0},
        {"apple-touch-icon.png", 180, 0.9, 0.0},
    };
    for (const AppIconFile& a : appFiles)
        save(appIcons / a.name, Render(AppIcon(a.scale), 0.025 * a.scale + 1.0 / a.size, Hex(0x1B1B2A),
                                       a.size, AppTile(a.tileRadius)));
    return failures ? 1 : 0;
}
