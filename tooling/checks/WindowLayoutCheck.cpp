/*
 * Works out from the live UI where a view's button and title lie and which colours they should
 * have, then measures how much of a picture bears that out. ExpectedRegions needs the window laid
 * out, visible and done fading, while CheckPicture and ShareOf use only the data they are given.
 * Regions keep the layout's bottom-left origin throughout, and ShareOf alone turns rows over to
 * read the picture.
 */
#include "tooling/checks/WindowLayoutCheck.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Texture.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

struct ViewElements {
    const char* view;
    const char* button;
    const char* title;
};

// Win and Lose share a window and a title, so only their buttons tell them apart: asking for the
// view that is not showing fails on its hidden button.
constexpr ViewElements kViews[] = {
    {"Main", "Win_MainWindow/Root/btnStart", "Win_MainWindow/Root/titleBand/txtTitle"},
    {"Win", "Win_GameOverWindow/Root/View_WinView/btnNext", "Win_GameOverWindow/Root/title/txtTitle"},
    {"Lose", "Win_GameOverWindow/Root/View_LoseView/btnReplay", "Win_GameOverWindow/Root/title/txtTitle"},
    {"Shop", "Win_ShopWindow/btnClose", "Win_ShopWindow/Panel/txtTitle"},
    {"Sign", "Win_SignWindow/btnClose", "Win_SignWindow/Panel/txtTitle"},
    {"Setting", "Win_SettingWindow/Root/music/btnMusic", "Win_SettingWindow/Root/txtTitle"},
    {"Pause", "Win_PauseWindow/Root/btnResume", "Win_PauseWindow/Root/txtTitle"},
};

// The match is exact, including case. The result points into the constant table, so it stays valid
// and must not be freed.
const ViewElements* Find(const std::string& view) {
    for (const ViewElements& v : kViews)
        if (view == v.view) return &v;
    return nullptr;
}

// Tests from the most basic condition to the finest, so the message gives the first reason that
// applies. The error pointer must not be null; ExpectedRegions sees to that.
engine::GameObject* Shown(const char* path, std::string* error) {
    engine::GameObject* go = engine::UiSystem::FindObject(path);
    if (!go) {
        *error = std::string(path) + " not found";
        return nullptr;
    }
    if (!go->ActiveInHierarchy()) {
        *error = std::string(path) + " is hidden";
        return nullptr;
    }
    // A half-faded element blends with what lies behind it, and its colour would not match. The
    // small margin below 1 accepts an alpha that ends a fade slightly short through rounding.
    if (engine::CanvasGroup::EffectAt(go->transform()).alpha < 0.999f) {
        *error = std::string(path) + " is not fully shown (its window is still fading)";
        return nullptr;
    }
    return go;
}

// Half a pixel of slack absorbs rounding in the layout: on a screen 1080 wide a right edge at
// 1080.5 passes and 1081 does not. A rectangle with no width or height is refused, as it would
// have no pixels to compare.
bool OnScreen(const engine::UiRect& r) {
    const engine::Engine& eng = engine::Engine::Get();
    return r.min.x >= -0.5f && r.min.y >= -0.5f && r.Max().x <= eng.ScreenWidth() + 0.5f &&
           r.Max().y <= eng.ScreenHeight() + 0.5f && r.size.x > 0 && r.size.y > 0;
}

}  // namespace

std::vector<std::string> WindowLayoutCheck::Elements(const std::string& view) {
    const ViewElements* v = Find(view);
    if (!v) return {};
    return {v->button, v->title};
}

std::vector<ScreenRegion> WindowLayoutCheck::ExpectedRegions(const std::string& view, std::string* error) {
    // Stands in when the caller passes no error pointer, so the code below can write messages
    // without testing for null.
    std::string ignored;
    if (!error) error = &ignored;
    const ViewElements* v = Find(view);
    if (!v) {
        *error = "unknown view \"" + view + "\"";
        return {};
    }
    // Must come before the rectangles are read, so that they reflect changes made since the last
    // layout.
    engine::UiSystem::Current().Layout();
    // Both elements are looked up before either result is tested; if both fail, the message left
    // is the title's.
    engine::GameObject* button = Shown(v->button, error);
    engine::GameObject* title = Shown(v->title, error);
    if (!button || !title) return {};
    engine::Image* face = button->GetComponent<engine::Image>();
    engine::Text* text = title->GetComponent<engine::Text>();
    if (!face || !text) {
        *error = std::string(face ? v->title : v->button) + " lacks its " + (face ? "text" : "image");
        return {};
    }
    const engine::UiRect buttonRect = button->GetComponent<engine::RectTransform>()->WorldRect();
    const engine::UiRect titleRect = title->GetComponent<engine::RectTransform>()->WorldRect();
    for (const auto& [path, r] : {std::pair{v->button, buttonRect}, std::pair{v->title, titleRect}}) {
        if (!OnScreen(r)) {
            *error = std::string(path) + " is not wholly on screen";
            return {};
        }
    }
    std::vector<ScreenRegion> out;
    // The face beside the label: a strip inside the left edge, clear of the centred label.
    ScreenRegion faceRegion;
    faceRegion.element = v->button;
    // The strip runs from 3% to 9% of the width and from 20% to 80% of the height. A button of 300
    // by 100 at (100, 50) gives a strip at (109, 70) of 18 by 60, which also keeps away from the
    // top and bottom edges.
    faceRegion.rect.min = buttonRect.min + engine::Vec2(buttonRect.size.x * 0.03f, buttonRect.size.y * 0.2f);
    faceRegion.rect.size = engine::Vec2(buttonRect.size.x * 0.06f, buttonRect.size.y * 0.6f);
    const engine::Color c = face->Color();
    faceRegion.color = engine::Color(c.r, c.g, c.b, 1);
    faceRegion.minShare = 0.9f;
    out.push_back(faceRegion);
    // The title: its glyphs cover a fair part of its rectangle in the text's colour.
    ScreenRegion titleRegion;
    titleRegion.element = v->title;
    titleRegion.rect = titleRect;
    const engine::Color t = text->Color();
    titleRegion.color = engine::Color(t.r, t.g, t.b, 1);
    // Most of a title's rectangle is background, so the share is low: in 400 by 50 pixels, 800 of
    // the 20000 must match.
    titleRegion.minShare = 0.04f;
    out.push_back(titleRegion);
    return out;
}

float WindowLayoutCheck::ShareOf(const engine::Texture& picture, const engine::UiRect& rect,
                                 const engine::Color& color, float tolerance) {
    const int w = picture.Width(), h = picture.Height();
    // Rounding the lower edge up and the upper edge down keeps only pixels wholly inside: 10.3 to
    // 20.7 covers columns 11 to 19. Clamping then keeps the reads within the picture.
    const int x0 = std::clamp(static_cast<int>(std::ceil(rect.min.x)), 0, w);
    const int x1 = std::clamp(static_cast<int>(std::floor(rect.Max().x)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::ceil(rect.min.y)), 0, h);
    const int y1 = std::clamp(static_cast<int>(std::floor(rect.Max().y)), 0, h);
    int total = 0, match = 0;
    const float want[3] = {color.r, color.g, color.b};
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = picture.GetPixel(x, h - 1 - y);  // picture rows run top to bottom
            // Red is in the top byte, followed by green and blue; the lowest byte is not compared.
            const float got[3] = {((p >> 24) & 0xff) / 255.0f, ((p >> 16) & 0xff) / 255.0f,
                                  ((p >> 8) & 0xff) / 255.0f};
            bool ok = true;
            for (int i = 0; i < 3; ++i)
                ok = ok && std::fabs(got[i] - want[i]) <= tolerance;
            match += ok ? 1 : 0;
            ++total;
        }
    }
    // A rectangle that covers no whole pixel gives 0, which avoids dividing by zero and makes a
    // region that expects any share fail.
    return total > 0 ? static_cast<float>(match) / static_cast<float>(total) : 0.0f;
}

std::vector<std::string> WindowLayoutCheck::CheckPicture(const engine::Texture& picture,
                                                         const std::vector<ScreenRegion>& regions,
                                                         float tolerance) {
    std::vector<std::string> failures;
    for (const ScreenRegion& r : regions) {
        const float share = ShareOf(picture, r.rect, r.color, tolerance);
        // A share equal to the minimum passes. The message cuts percentages to whole numbers, so
        // 0.895 reads as 89%.
        if (share < r.minShare) {
            failures.push_back(r.element + ": " + std::to_string(static_cast<int>(share * 100)) +
                               "% of the region at (" + std::to_string(static_cast<int>(r.rect.min.x)) +
                               ", " + std::to_string(static_cast<int>(r.rect.min.y)) + ") size " +
                               std::to_string(static_cast<int>(r.rect.size.x)) + "x" +
                               std::to_string(static_cast<int>(r.rect.size.y)) + " shows its colour, " +
                               std::to_string(static_cast<int>(r.minShare * 100)) + "% expected");
        }
    }
    return failures;
}
