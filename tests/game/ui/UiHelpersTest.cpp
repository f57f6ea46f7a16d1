// The small UI components that templates carry: Adapt (wide screens), FlickerProxy (pulsing
// text) and DragUI (dragging with a kept grip).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/WindowFixture.h"
#include "ui/Adapt.h"
#include "ui/DragUI.h"
#include "ui/FlickerProxy.h"

// Checks three small UI components by building probe templates from inline JSON and reading the
// transform or colour they produce. Each probe is written to the temporary resource root, loaded
// and placed on the normal canvas, so the components are created from data as in a real template.
// Frames are then run by count, or the pointer is moved, and the results are compared with values
// worked out by hand.
class UiHelpersTest : public WindowTest {
protected:
    // Writing the file also clears the resource cache, so using one path again loads the new JSON.
    engine::GameObject* Make(const std::string& path, const std::string& json) {
        WriteResource(path + ".json", json);
        return engine::Instantiate(engine::Resources::LoadTemplate(path), root->normalCanvas->transform());
    }
};

TEST_F(UiHelpersTest, AdaptShrinksAndShiftsOnlyOnScreensWiderThanSevenTenths) {
    struct Case {
        int w, h;
        bool wide;
    };
    // Width over height decides: 1536/2048 is 0.75 and wide, 1080/1920 is 0.5625 and not. 700/1000
    // is exactly 0.7 and still counts as not wide.
    const Case cases[] = {{1536, 2048, true}, {1080, 1920, false}, {700, 1000, false}, {1000, 1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The screen size is set before the probe is made, so the component meets it from its
        // creation on.
        eng->SetScreenSize(c.w, c.h);
        engine::GameObject* go = Make("ui/Prefab/AdaptProbe", R"({"name": "Panel", "components": [
            {"type": "RectTransform", "sizeDelta": [400, 200], "anchoredPosition": [0, 40]},
            {"type": "Adapt", "ipadOffsetPos": [0, 50, 0]}]})");
        ASSERT_TRUE(go);
        const float scale = c.wide ? 0.6f : 1.0f;
        EXPECT_FLOAT_EQ(go->transform()->LocalScale().x, scale);
        EXPECT_FLOAT_EQ(go->transform()->LocalScale().z, scale);
        eng->RunFrame();  // a layout pass keeps the shift
        // On a wide screen the template's y of 40 plus the offset of 50 gives 90.
        EXPECT_NEAR(go->transform()->LocalPosition().y, c.wide ? 90.0f : 40.0f, 1e-3);
        engine::Destroy(go);
    }
}

TEST_F(UiHelpersTest, FlickerPulsesTheTextAlphaAndStartsOverWhenEnabled) {
    engine::GameObject* go = Make("ui/Prefab/FlickerProbe", R"({"name": "Hint", "components": [
        {"type": "RectTransform", "sizeDelta": [400, 100]},
        {"type": "Text", "text": "Tap", "color": [0.2, 0.4, 0.6, 1]},
        {"type": "FlickerProxy"}]})");
    auto* text = go->GetComponent<engine::Text>();
    eng->RunFrames(63);  // 63 updates: timer 63/60 * 1.5 = 1.575 rad, about the peak
    EXPECT_NEAR(text->Color().a, std::fabs(std::sin(63.0 / 60.0 * 1.5)), 1e-4);
    EXPECT_GT(text->Color().a, 0.99f);
    EXPECT_FLOAT_EQ(text->Color().r, 0.2f);
    EXPECT_FLOAT_EQ(text->Color().b, 0.6f);
    auto* flicker = go->GetComponent<FlickerProxy>();
    flicker->SetEnabled(false);
    flicker->SetEnabled(true);
    eng->RunFrame();
    // One update gives sin(0.025), about 0.025. Had the timer run on, 64 updates would give about
    // 1.
    EXPECT_NEAR(text->Color().a, std::sin(1.0 / 60.0 * 1.5), 1e-4) << "back near 0 after re-enabling";
}

TEST_F(UiHelpersTest, DragKeepsTheGripOfThePress) {
    engine::GameObject* go = Make("ui/Prefab/DragProbe", R"({"name": "Area", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
      "children": [{"name": "Knob", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 200]},
        {"type": "Image", "color": [1, 0, 0, 1]},
        {"type": "DragUI", "parentRTF": "."}]}]})");
    ASSERT_TRUE(go);
    eng->RunFrame();
    engine::GameObject* knob = go->transform()->Find("Knob")->gameObject();
    ASSERT_TRUE(knob->GetComponent<DragUI>()->parentRTF);
    const engine::Vec3 centre = knob->transform()->Position();
    // Pressing 10 left of the centre sets the grip: with the pointer at x = 100 the knob's centre
    // must be at 110.
    const engine::Vec2 press(centre.x - 10, centre.y);
    ASSERT_TRUE(ui->PointerPress(press));
    // The points are absolute and far apart, so an error that grew from one drag step to the next
    // would show.
    for (const engine::Vec2 p :
         {engine::Vec2(press.x + 40, press.y + 30), engine::Vec2(100, 700), engine::Vec2(420, 150)}) {
        ui->PointerDrag(p);
        const engine::Vec3 now = knob->transform()->Position();
        EXPECT_NEAR(now.x - p.x, 10, 1e-3);
        EXPECT_NEAR(now.y - p.y, 0, 1e-3);
    }
    ui->PointerRelease(engine::Vec2(420, 150));
}
