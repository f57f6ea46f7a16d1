// Colours compared the way a viewer tells them apart: hue (degrees), saturation and value, so a
// check can ignore how brightly a surface is lit or an icon's gradient runs.
#pragma once

#include <algorithm>
#include <cmath>

struct Hsv {
    float h, s, v;  // hue in degrees, saturation and value 0..1
};

inline Hsv ToHsv(float r, float g, float b) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    float h = 0;
    if (d > 1e-6f) {
        if (mx == r)
            h = 60.0f * std::fmod((g - b) / d + 6.0f, 6.0f);
        else if (mx == g)
            h = 60.0f * ((b - r) / d + 2.0f);
        else
            h = 60.0f * ((r - g) / d + 4.0f);
    }
    return {h, mx > 0 ? d / mx : 0, mx};
}

/// The distance between two hues around the colour wheel (0..180).
inline float HueGap(float a, float b) {
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}
