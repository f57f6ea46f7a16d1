#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/render/UiLayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {
float Area(const std::vector<UiQuad>& quads) {
    float a = 0;
    for (const UiQuad& q : quads)
        a += (q.max.x - q.min.x) * (q.max.y - q.min.y);
    return a;
}
}  // namespace

TEST_F(UiTest, DrawOrderFollowsSortOrderThenHierarchyAndIsFilledEveryFrame) {
    Canvas* top = MakeCanvas("Top", 10);
    Canvas* bottom = MakeCanvas("Bottom", 0);
    MakeImage("t", top->transform(), {100, 100})->SetColor(Color(1, 0, 0));
    MakeImage("b1", bottom->transform(), {100, 100})->SetColor(Color(0, 1, 0));
    MakeImage("b2", bottom->transform(), {100, 100})->SetColor(Color(0, 0, 1));
    eng->RunFrame();
    const auto& quads = CurrentUiDrawList().quads;
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].color, Color(0, 1, 0));
    EXPECT_EQ(quads[1].color, Color(0, 0, 1));
    EXPECT_EQ(quads[2].color, Color(1, 0, 0));
    EXPECT_EQ(quads[0].min, Vec2(245, 455));  // 100 units at scale 0.5 around the centre
    EXPECT_EQ(quads[0].max, Vec2(295, 505));
    EXPECT_EQ(quads[0].texture, nullptr);
    // Nested canvas with its own order joins the global order; without it, it draws in place.
    GameObject* nestedGo = MakeRect("Nested", bottom->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject();
    Canvas* nested = nestedGo->AddComponent<Canvas>();
    MakeImage("n", nestedGo->transform(), {10, 10})->SetColor(Color(1, 1, 0));
    bottom->transform()->GetChild(0)->SetAsLastSibling();  // b1 last in bottom
    nested->transform()->SetSiblingIndex(0);
    eng->RunFrame();
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0].color, Color(1, 1, 0));
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(20);
    eng->RunFrame();
    EXPECT_EQ(quads[3].color, Color(1, 1, 0));
    EXPECT_EQ(quads[2].color, Color(1, 0, 0));
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesTheSubtree) {
    Canvas* canvas = MakeCanvas("Canvas");
    GameObject* win = MakeRect("win", canvas->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject();
    GameObject* panel = MakeRect("panel", win->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject();
    MakeImage("a", panel->transform(), {10, 10})->SetColor(Color(1, 1, 1, 0.5f));
    MakeImage("outside", canvas->transform(), {10, 10});
    CanvasGroup* outer = win->AddComponent<CanvasGroup>();
    CanvasGroup* inner = panel->AddComponent<CanvasGroup>();
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.4f);
    eng->RunFrame();
    const auto& quads = CurrentUiDrawList().quads;
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].color.a, 0.5f * 0.5f * 0.4f, 1e-6f);
    EXPECT_EQ(quads[1].color.a, 1);
    inner->SetIgnoreParentGroups(true);
    eng->RunFrame();
    EXPECT_NEAR(quads[0].color.a, 0.5f * 0.4f, 1e-6f);
    outer->SetAlpha(3);  // clamped
    EXPECT_EQ(outer->Alpha(), 1);
    inner->SetIgnoreParentGroups(false);
    outer->SetAlpha(0);  // fully faded: nothing of the window is drawn
    eng->RunFrame();
    EXPECT_EQ(quads.size(), 1u);
}

TEST_F(UiTest, FilledImagesDrawTheirFraction) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto tex = std::make_shared<Texture>(4, 2);
    Image* img = MakeImage("bar", canvas->transform(), {400, 200});
    img->SetSprite(std::make_shared<Sprite>(tex));
    img->SetType(ImageType::Filled);
    std::vector<UiQuad> q;
    UiMeshContext ctx;
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Vec2 min, max, uvMin, uvMax;
    };
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, {-200, -100}, {-100, 100}, {0, 0}, {0.25f, 1}},
        {FillMethod::Horizontal, 1, 0.25f, {100, -100}, {200, 100}, {0.75f, 0}, {1, 1}},
        {FillMethod::Vertical, 0, 0.5f, {-200, -100}, {200, 0}, {0, 0}, {1, 0.5f}},
        {FillMethod::Vertical, 1, 0.1f, {-200, 80}, {200, 100}, {0, 0.9f}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + c.origin);
        img->SetFillMethod(c.method);
        img->SetFillOrigin(c.origin);
        img->SetFillAmount(c.amount);
        q.clear();
        img->Populate(q, ctx);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NEAR(glm::distance(q[0].min, c.min), 0, 1e-3f);
        EXPECT_NEAR(glm::distance(q[0].max, c.max), 0, 1e-3f);
        EXPECT_NEAR(glm::distance(q[0].uvMin, c.uvMin), 0, 1e-5f);
        EXPECT_NEAR(glm::distance(q[0].uvMax, c.uvMax), 0, 1e-5f);
        EXPECT_EQ(q[0].texture, tex.get());
    }
    img->SetFillAmount(0);
    q.clear();
    img->Populate(q, ctx);
    EXPECT_TRUE(q.empty());
    img->SetFillAmount(-3);
    EXPECT_EQ(img->FillAmount(), 0);
    img->SetFillAmount(7);
    EXPECT_EQ(img->FillAmount(), 1);

    // Radial 360 from the bottom, clockwise: half a sweep covers the left half.
    img->SetFillMethod(FillMethod::Radial360);
    img->SetFillOrigin(0);
    img->SetFillClockwise(true);
    img->SetFillAmount(0.5f);
    q.clear();
    img->Populate(q, ctx);
    EXPECT_NEAR(Area(q), 400 * 200 * 0.5f, 400 * 200 * 0.02f);
    for (const UiQuad& s : q)
        EXPECT_LE(s.max.x, 0.5f);
    // A quarter, counter-clockwise from the bottom: the bottom-right quadrant's lower triangle
    // (in unit-square terms), i.e. an eighth of the area.
    img->SetFillClockwise(false);
    img->SetFillAmount(0.125f);
    q.clear();
    img->Populate(q, ctx);
    EXPECT_NEAR(Area(q), 400 * 200 / 8.0f, 400 * 200 * 0.02f);
    for (const UiQuad& s : q) {
        EXPECT_GE(s.min.x, -0.5f);
        EXPECT_LE(s.max.y, 0.5f);
    }
    // Radial 90 from the bottom-left corner at 0.5: the triangle under the diagonal, clockwise.
    img->SetFillMethod(FillMethod::Radial90);
    img->SetFillClockwise(true);
    img->SetFillAmount(0.5f);
    q.clear();
    img->Populate(q, ctx);
    EXPECT_NEAR(Area(q), 400 * 200 / 2.0f, 400 * 200 * 0.02f);
}

TEST_F(UiTest, SlicedNativeSizeRawImageAndOutline) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto tex = std::make_shared<Texture>(40, 20);
    Image* img = MakeImage("panel", canvas->transform(), {10, 10});
    img->SetSprite(std::make_shared<Sprite>(tex, PixelRect{0, 0, 20, 10}));
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->SizeDelta(), Vec2(20, 10));
    img->rectTransform()->SetSizeDelta(Vec2(200, 100));
    img->SetType(ImageType::Sliced);
    img->SetSpriteBorder(Vec4(4, 2, 4, 2));
    std::vector<UiQuad> q;
    img->Populate(q, UiMeshContext{});
    ASSERT_EQ(q.size(), 9u);
    EXPECT_EQ(q[0].min, Vec2(-100, -50));  // bottom-left corner keeps its 4 x 2 size
    EXPECT_EQ(q[0].max, Vec2(-96, -48));
    EXPECT_NEAR(q[0].uvMax.x, 4 / 40.0f, 1e-6f);
    EXPECT_NEAR(q[0].uvMin.y, 0.5f, 1e-6f);  // the sprite is the top half of the texture
    EXPECT_NEAR(q[8].uvMax.y, 1.0f, 1e-6f);

    RawImage* raw = MakeRect("raw", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1})
                        ->gameObject()
                        ->AddComponent<RawImage>();
    raw->SetTexture(tex);
    raw->SetUvRect(Vec4(0, 0, 0.5f, 1));
    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->SizeDelta(), Vec2(20, 20));

    Outline* outline = raw->gameObject()->AddComponent<Outline>();
    outline->SetEffectColor(Color(0, 0, 0, 1));
    outline->SetEffectDistance(Vec2(2, 2));
    raw->SetColor(Color(1, 1, 1, 0.5f));
    eng->RunFrame();
    const auto& quads = CurrentUiDrawList().quads;
    ASSERT_EQ(quads.size(), 9u + 5u);
    // The four outline copies come first, offset by (+-2, +-2) units = 1 pixel, graphic alpha.
    const UiQuad& body = quads.back();
    EXPECT_EQ(body.uvMax, Vec2(0.5f, 1));
    for (int i = 9; i < 13; ++i) {
        EXPECT_EQ(quads[i].color, Color(0, 0, 0, 0.5f));
        EXPECT_EQ(std::abs(quads[i].min.x - body.min.x), 1);
        EXPECT_EQ(std::abs(quads[i].min.y - body.min.y), 1);
    }
}

// Headless, nothing draws: the UI lays its elements out every frame (hit tests and game code read
// where they are) but builds no draw list, so no text is laid out and no glyph baked. Where the
// platform draws, its UI step (before rendering) builds the list from the same layout.
TEST_F(UiTest, HeadlessLaysOutButBuildsTheDrawListOnlyForARenderStep) {
    ui->SetFillsDrawListHeadless(false);
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* corner = MakeRect("corner", canvas->transform(), {0, 0}, {0, 0}, {100, 100}, {50, 50});
    corner->gameObject()->AddComponent<Image>();
    CurrentUiDrawList().Clear();
    const UiQuad marker{Vec2(1), Vec2(2), Vec2(0), Vec2(1), Color::White()};
    CurrentUiDrawList().quads.push_back(marker);
    eng->RunFrame();
    EXPECT_EQ(Vec2(corner->transform()->Position()), Vec2(25, 25));  // its centre, at half scale
    eng->SetScreenSize(1080, 1920);  // the canvas scales up: layout must follow, headless too
    eng->RunFrame();
    EXPECT_EQ(Vec2(corner->transform()->Position()), Vec2(50, 50));
    ASSERT_EQ(CurrentUiDrawList().quads.size(), 1u) << "the list is left alone headless";
    EXPECT_EQ(CurrentUiDrawList().quads[0].min, marker.min);
    EXPECT_EQ(ui->ElementAt(Vec2(50, 50)), corner->gameObject());

    ui->SubmitUi();  // what the frame's UI step runs where the platform draws
    ASSERT_EQ(CurrentUiDrawList().quads.size(), 1u);
    EXPECT_EQ(CurrentUiDrawList().quads[0].min, Vec2(0, 0));
    EXPECT_EQ(CurrentUiDrawList().quads[0].max, Vec2(100, 100));
}
