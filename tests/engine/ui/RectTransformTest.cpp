#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {
void ExpectRect(const UiRect& r, Vec2 min, Vec2 size) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.size.x, size.x, 1e-3f);
    EXPECT_NEAR(r.size.y, size.y, 1e-3f);
}
}  // namespace

// One layout seen at two window sizes: the reference shape (half size) and a wider tablet. The
// anchors keep each element at its place relative to the screen's edges and centre.
TEST_F(UiTest, LayoutFollowsAnchorsAtTwoWindowSizes) {
    Canvas* canvas = MakeCanvas("Canvas");
    Transform* root = canvas->transform();
    // Top bar stretched across the top, 200 units high.
    RectTransform* bar = MakeRect("bar", root, {0, 1}, {1, 1}, {0, 200}, {0, 0}, {0.5f, 1});
    // Button anchored at the bottom centre, 100 units above the edge.
    RectTransform* start = MakeRect("start", root, {0.5f, 0}, {0.5f, 0}, {600, 200}, {0, 100}, {0.5f, 0});
    // A child inset 10 units inside the button.
    RectTransform* label = MakeRect("label", start->transform(), {0, 0}, {1, 1}, {-20, -20});

    struct Case {
        int w, h;
        float scale;      // screen pixels per canvas unit
        Vec2 canvasSize;  // in canvas units
    };
    // 540x960: the reference shape at half size. 1536x2048: wider; Expand fits the height.
    for (Case c : {Case{540, 960, 0.5f, {1080, 1920}},
                   Case{1536, 2048, 2048.0f / 1920, {1536 / (2048.0f / 1920), 1920}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        eng->SetScreenSize(c.w, c.h);
        ui->Layout();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-5f);
        ExpectRect(RectTransform::RectOf(root), -c.canvasSize / 2.0f, c.canvasSize);
        ExpectRect(bar->WorldRect(), Vec2(0, c.h - 200 * c.scale),
                   Vec2(static_cast<float>(c.w), 200 * c.scale));
        ExpectRect(start->WorldRect(), Vec2(c.w / 2.0f - 300 * c.scale, 100 * c.scale),
                   Vec2(600, 200) * c.scale);
        ExpectRect(label->WorldRect(), Vec2(c.w / 2.0f - 290 * c.scale, 110 * c.scale),
                   Vec2(580, 180) * c.scale);
        EXPECT_EQ(start->AnchoredPosition(), Vec2(0, 100));
    }
}

TEST_F(UiTest, DirectTransformWritesBecomeTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* corner = MakeRect("corner", canvas->transform(), {1, 0}, {1, 0}, {100, 100}, {-50, 50});
    ui->Layout();
    EXPECT_EQ(corner->transform()->LocalPosition(), Vec3(540 - 50, -960 + 50, 0));
    // A tween or window code moves the transform; the offset from the anchor follows.
    corner->transform()->SetLocalPosition(Vec3(540 - 80, -960 + 50, 5));
    EXPECT_EQ(corner->AnchoredPosition(), Vec2(-80, 50));
    eng->SetScreenSize(600, 960);  // wider: the right edge moves out
    ui->Layout();
    const float halfWidth = 600 / (960.0f / 1920) / 2;
    EXPECT_NEAR(corner->transform()->LocalPosition().x, halfWidth - 80, 1e-3f);
    EXPECT_EQ(corner->transform()->LocalPosition().z, 5);
    EXPECT_EQ(corner->AnchoredPosition(), Vec2(-80, 50));
}

TEST_F(UiTest, CanvasScalerModes) {
    CanvasScaler s;
    EXPECT_FLOAT_EQ(s.ComputeScale(1080, 1920), 1);
    EXPECT_FLOAT_EQ(s.ComputeScale(1080, 2340), 1);  // tall phone: width decides (Expand)
    EXPECT_FLOAT_EQ(s.ComputeScale(1536, 2048), 2048.0f / 1920);
    s.SetMatchMode(ScreenMatchMode::MatchWidthOrHeight);
    s.SetMatchWidthOrHeight(0);
    EXPECT_FLOAT_EQ(s.ComputeScale(1536, 2048), 1536.0f / 1080);
    s.SetMatchWidthOrHeight(1);
    EXPECT_FLOAT_EQ(s.ComputeScale(1536, 2048), 2048.0f / 1920);
    s.SetMatchWidthOrHeight(0.5f);
    EXPECT_NEAR(s.ComputeScale(2160, 1920), std::sqrt(2.0f), 1e-5f);
    s.SetUiScaleMode(ScaleMode::ConstantPixelSize);
    s.SetScaleFactor(2);
    EXPECT_FLOAT_EQ(s.ComputeScale(100, 100), 2);
}

TEST_F(UiTest, ScreenPointsMapIntoRectangles) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* box =
        MakeRect("box", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, 0});
    ui->Layout();
    // The box spans canvas x 0..200 around y 0: screen (270..370, 240..265) at scale 0.5.
    Vec2 local;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(box, Vec2(320, 480), nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, Vec2(369, 504)));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, Vec2(371, 480)));
    Vec3 world;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToWorldPointInRectangle(box, Vec2(300, 500), nullptr, world));
    EXPECT_NEAR(world.x, 300, 1e-3f);
    EXPECT_NEAR(world.y, 500, 1e-3f);
}

// The frame's layout is skipped while nothing it reads changed: each change below moves no
// transform the layout placed, or none at all, and must still show at the next frame.
TEST_F(UiTest, EveryLayoutChangeShowsAtTheNextFrame) {
    ui->SetFillsDrawListHeadless(false);  // the frame lays out only, as a headless run does
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* panel = MakeRect("panel", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
    // A corner mark tied to the panel's top right.
    RectTransform* mark = MakeRect("mark", panel->transform(), {1, 1}, {1, 1}, {20, 20});
    eng->RunFrame();
    // 540x960 shows the 1080x1920 canvas at half size: the panel's corner at (370, 580).
    ExpectRect(mark->WorldRect(), Vec2(365, 575), Vec2(10, 10));

    struct Case {
        const char* change;
        std::function<void()> make;
        Vec2 min, size;  // the mark's screen rectangle afterwards
    };
    const std::vector<Case> cases = {
        {"the panel grows about its centre",
         [&] {
             panel->SetSizeDelta({600, 600});
         },
         {415, 625},
         {10, 10}},
        {"the canvas takes a constant scale",
         [&] {
             auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
             scaler->SetUiScaleMode(ScaleMode::ConstantPixelSize);
         },
         {560, 770},
         {20, 20}},
        {"the scale doubles",
         [&] { canvas->gameObject()->GetComponent<CanvasScaler>()->SetScaleFactor(2); },
         {850, 1060},
         {40, 40}},
        {"the screen grows", [&] { eng->SetScreenSize(1080, 1920); }, {1120, 1540}, {40, 40}},
        // A move by hand needs no layout; the next one, for another change, keeps it.
        {"the mark is moved by hand",
         [&] { mark->transform()->SetLocalPosition(mark->transform()->LocalPosition() + Vec3(-20, 0, 0)); },
         {1080, 1540},
         {40, 40}},
        {"then the panel grows",
         [&] {
             panel->SetSizeDelta({700, 700});
         },
         {1180, 1640},
         {40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        eng->RunFrame();
        ExpectRect(mark->WorldRect(), c.min, c.size);
    }
}
