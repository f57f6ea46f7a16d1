/*
 * Builds a window from a JSON template and checks that its fields reach the live components. A
 * sprite is first written to a temporary folder that becomes the resource root, then the template
 * is parsed, instantiated under a canvas and laid out. Two faults in the template must each be
 * logged without stopping the rest of the window from loading. At the end a hit test shows the
 * window's group switching raycasts for the button inside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "support/ExpectLog.h"
#include "support/TempDir.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// The sprite "Atlas/ui/missing" and the alignment "Centre" are wrong on purpose. The button's
// targetGraphic is a path from the window's root, not from the button itself. The label covers the
// whole button, so it and its sibling turn raycastTarget off to let the hit land on the button's
// own image.
const char* kWindow = R"({
  "name": "Win_BattleWindow",
  "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false}
  ],
  "children": [
    {"name": "UIbj", "children": [
      {"name": "UI", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "sizeDelta": [800, 40], "anchoredPosition": [0, -100]},
        {"type": "Image", "sprite": "Atlas/ui/bar", "color": "#ffcc00", "imageType": "Filled",
         "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0.3, "raycastTarget": false}
      ]}
    ]},
    {"name": "btnNext", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 120], "anchoredPosition": [0, -400]},
      {"type": "Image", "sprite": "Atlas/ui/missing", "setNativeSize": true},
      {"type": "Button", "targetGraphic": "btnNext/label", "pressedColor": [0.5, 0.5, 0.5, 1]}
    ], "children": [
      {"name": "label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "Next", "fontSize": 56, "alignment": "MiddleCenter", "color": [1, 1, 1, 1],
         "fontStyle": "Bold", "raycastTarget": false},
        {"type": "Outline", "effectColor": "#000000", "effectDistance": [3, -3]}
      ]},
      {"name": "badAlign", "components": [{"type": "Text", "alignment": "Centre", "raycastTarget": false}]}
    ]}
  ]
})";

}  // namespace

TEST_F(UiTest, WindowTemplateFieldsLoad) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("Atlas/ui"));
    // 64 x 16 pixels of four bytes each, all opaque white.
    std::vector<uint8_t> pixels(64 * 16 * 4, 255);
    {
        const Texture bar(64, 16, pixels);
        const std::vector<uint8_t> png = bar.EncodePng();
        // The stream is a temporary, so the file is closed and complete when this statement ends,
        // before the sprite is loaded.
        std::ofstream(dir.File("Atlas/ui/bar.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    // Sprite names in the template are looked up under this root and without the extension, so it
    // must be set before the window is instantiated.
    Resources::SetRoot(dir.Path());
    auto tpl = Template::Parse("ui/Win_BattleWindow", kWindow);
    ASSERT_NE(tpl, nullptr);
    Canvas* canvas = MakeCanvas("normalCanvas");
    GameObject* win = nullptr;
    {
        // Both expectations live only in this block, which ties the two errors to instantiation.
        ExpectLog sprite(LogLevel::Error, "sprite \"Atlas/ui/missing\" not found");
        ExpectLog alignment(LogLevel::Error, "unknown text alignment \"Centre\"");
        win = Instantiate(*tpl, canvas->transform());
    }
    ASSERT_NE(win, nullptr);
    // World rectangles and the hit test below depend on this layout.
    ui->Layout();

    CanvasGroup* group = win->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Alpha(), 0.5f);
    EXPECT_FALSE(group->BlocksRaycasts());

    Image* bar = win->transform()->Find("UIbj/UI")->gameObject()->GetComponent<Image>();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Sprite(), nullptr);
    EXPECT_EQ(bar->Sprite()->NativeSize(), Vec2(64, 16));
    EXPECT_EQ(bar->Type(), ImageType::Filled);
    EXPECT_EQ(bar->GetFillMethod(), FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 0.3f);
    EXPECT_FALSE(bar->RaycastTarget());
    // 0xcc is 204, and 204 / 255 = 0.8.
    EXPECT_NEAR(bar->Color().g, 0.8f, 1e-6f);
    // Top-centre anchor, 100 units below the top edge of the 1080 x 1920 canvas.
    const UiRect r = bar->rectTransform()->WorldRect();
    // The canvas shows at half scale on a screen 960 high. The pivot is at the bar's top, so its
    // upper edge lies at 960 - 50 = 910.
    EXPECT_NEAR(r.Max().y, 960 - 100 * 0.5f, 1e-3f);
    // 800 units at half scale.
    EXPECT_NEAR(r.size.x, 400, 1e-3f);

    GameObject* next = win->transform()->Find("btnNext")->gameObject();
    Button* button = next->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    Text* label = win->transform()->Find("btnNext/label")->gameObject()->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(button->TargetGraphic(), label);
    EXPECT_EQ(button->PressedColor(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(label->GetText(), "Next");
    EXPECT_EQ(label->FontSize(), 56);
    EXPECT_EQ(label->Alignment(), TextAnchor::MiddleCenter);
    EXPECT_EQ(label->GetFontStyle(), FontStyle::Bold);
    Outline* outline = label->gameObject()->GetComponent<Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->EffectDistance(), Vec2(3, -3));
    // A colour written with six digits is fully opaque.
    EXPECT_EQ(outline->EffectColor(), Color(0, 0, 0, 1));
    // The missing sprite is reported; its image draws as a plain block of its template size.
    EXPECT_TRUE(log->Contains(LogLevel::Error, "sprite \"Atlas/ui/missing\" not found"));
    // The template also asks for the native size, but without a sprite there is none to take, so
    // the size stays as written.
    EXPECT_EQ(next->GetComponent<RectTransform>()->SizeDelta(), Vec2(300, 120));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "unknown text alignment \"Centre\""));
    // The window's group lets rays through, so the button is not hit.
    EXPECT_EQ(ui->ElementAt(UiSystem::ScreenCenterOf(next)), nullptr);
    group->SetBlocksRaycasts(true);
    // The same point now hits the button, so the group's setting alone made the difference.
    EXPECT_EQ(ui->ElementAt(UiSystem::ScreenCenterOf(next)), next);
    // The root is static and would outlast this test, still pointing at its temporary folder.
    Resources::SetRoot("");
}
