// What a picture of one window view must show, worked out from the live UI layout: the solid
// face of the view's button beside its label, and the pixels of its title in the title's colour,
// each at the rectangle the layout gives that element on the current screen. Used by the layout
// tests (headless) and by the screenshot checker (tools/check_window_shot) on a rendered frame.
// Views are those of WindowShowcase: "Main", "Win", "Lose", "Shop", "Sign", "Setting", "Pause".
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Texture;
}

struct ScreenRegion {
    std::string element;    // path of the element ("Win_MainWindow/Root/btnStart")
    engine::UiRect rect;    // screen pixels, origin bottom left
    engine::Color color;    // colour expected in the region
    float minShare = 0.9f;  // share of the region's pixels that must show that colour
};

class WindowLayoutCheck {
public:
    /// The regions of `view`. Empty when an element is missing, hidden, not fully opaque or not
    /// wholly on screen; `error` then says which.
    static std::vector<ScreenRegion> ExpectedRegions(const std::string& view, std::string* error);
    /// The element paths a view is checked by: its button and its title.
    static std::vector<std::string> Elements(const std::string& view);
    /// Checks `picture` (rows top to bottom; its size is the screen's) against `regions`: one
    /// line per region that does not show its colour (each channel within `tolerance`) on at
    /// least its share of pixels. Empty when all hold.
    static std::vector<std::string> CheckPicture(const engine::Texture& picture,
                                                 const std::vector<ScreenRegion>& regions,
                                                 float tolerance = 0.1f);
    /// Share of the pixels of `rect` within `tolerance` of `color`.
    static float ShareOf(const engine::Texture& picture, const engine::UiRect& rect,
                         const engine::Color& color, float tolerance);
};
