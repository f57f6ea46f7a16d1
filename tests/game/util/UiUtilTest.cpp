// The UI setters, event-trigger listeners, the world-to-canvas conversion and the sprite setter.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Texture.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/ui/WindowFixture.h"
#include "support/ExpectLog.h"
#include "util/UiUtil.h"

using engine::Color;

// Places its test elements under the normal canvas of the window root that WindowTest provides.
class UiUtilTest : public WindowTest {
protected:
    engine::GameObject* Element(const char* name) {
        return engine::GameObject::Create(name, root->normalCanvas->transform());
    }
};

TEST_F(UiUtilTest, NumbersAndDatesAsText) {
    auto* text = Element("t")->AddComponent<engine::Text>();
    // The text is the short decimal form: no trailing zeros, so 3.0 reads 3, and no float noise,
    // so 0.1f does not show the extra digits it has when widened to double.
    const std::pair<float, const char*> numbers[] = {
        {1.5f, "1.5"}, {3.0f, "3"}, {-0.25f, "-0.25"}, {0.1f, "0.1"}};
    for (auto [value, expected] : numbers) {
        UiUtil::SetText(text, value);
        EXPECT_EQ(text->GetText(), expected);
    }
    // Month and day are not padded with zeros, and the time of day is dropped.
    UiUtil::SetText(text, engine::Clock::FromLocal(2021, 3, 7, 23, 59));
    EXPECT_EQ(text->GetText(), "2021-3-7");
    UiUtil::SetText(static_cast<engine::Text*>(nullptr), 2.0f);  // nothing to set, nothing breaks
    engine::Destroy(text);
    // The pointer now refers to a destroyed component. There is no assertion: the check is that
    // the call returns without crashing.
    UiUtil::SetText(text, 2.0f);
}

TEST_F(UiUtilTest, AlphaAndColourSettersKeepTheOtherPart) {
    auto* img = Element("i")->AddComponent<engine::Image>();
    auto* txt = Element("t")->AddComponent<engine::Text>();
    auto* raw = Element("r")->AddComponent<engine::RawImage>();
    engine::GameObject* outlined = Element("o");
    outlined->AddComponent<engine::Text>();
    auto* outline = outlined->AddComponent<engine::Outline>();
    // All four objects start from the same colour with four different channel values, so a setter
    // that writes the wrong channel shows up in the comparison.
    img->SetColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    txt->SetColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    raw->SetColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    outline->SetEffectColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    UiUtil::SetAlpha(img, 0.9f);
    UiUtil::SetAlpha(txt, 0.8f);
    UiUtil::SetAlpha(raw, 0.7f);
    EXPECT_EQ(img->Color(), Color(0.1f, 0.2f, 0.3f, 0.9f));
    EXPECT_EQ(txt->Color(), Color(0.1f, 0.2f, 0.3f, 0.8f));
    EXPECT_EQ(raw->Color(), Color(0.1f, 0.2f, 0.3f, 0.7f));
    // The alpha of 0.05 must not reach any of the targets. The image and the text keep the 0.9 and
    // 0.8 set just before, and the outline, which never went through SetAlpha, keeps its original
    // 0.4.
    const Color red(1, 0, 0, 0.05f);
    UiUtil::SetRGB(img, red);
    UiUtil::SetRGB(txt, red);
    UiUtil::SetRGB(outline, red);
    EXPECT_EQ(img->Color(), Color(1, 0, 0, 0.9f));
    EXPECT_EQ(txt->Color(), Color(1, 0, 0, 0.8f));
    EXPECT_EQ(outline->EffectColor(), Color(1, 0, 0, 0.4f));
}

TEST_F(UiUtilTest, TriggerListenersGoToTheFirstEntryAndLeaveEveryEntry) {
    auto* trigger = Element("e")->AddComponent<engine::EventTrigger>();
    int calls = 0;
    const engine::UiAction<engine::PointerEventData&> action([&](engine::PointerEventData&) { ++calls; });
    // Entry 0 is of another kind and entries 1 and 2 share one, so the test can tell the first
    // match from the first entry and from every match.
    trigger->triggers.resize(3);
    trigger->triggers[0].eventID = engine::EventTriggerType::PointerDown;
    trigger->triggers[1].eventID = engine::EventTriggerType::PointerClick;
    trigger->triggers[2].eventID = engine::EventTriggerType::PointerClick;
    UiUtil::AddListener(trigger, engine::EventTriggerType::PointerClick, action);
    EXPECT_EQ(trigger->triggers[1].callback.ListenerCount(), 1);
    EXPECT_EQ(trigger->triggers[2].callback.ListenerCount(), 0);
    // Attached directly to the entry, because UiUtil::AddListener reaches only the first match.
    // Execute then calls both click entries, which gives the two calls.
    trigger->triggers[2].callback.AddListener(action);
    engine::PointerEventData e;
    trigger->Execute(engine::EventTriggerType::PointerClick, e);
    EXPECT_EQ(calls, 2);
    // Removal has to be given the same action that was added, hence the single shared object; it
    // clears both click entries.
    UiUtil::RemoveListener(trigger, engine::EventTriggerType::PointerClick, action);
    EXPECT_EQ(trigger->triggers[1].callback.ListenerCount(), 0);
    EXPECT_EQ(trigger->triggers[2].callback.ListenerCount(), 0);
    // A kind without an entry gets one, appended.
    UiUtil::AddListener(trigger, engine::EventTriggerType::Drag, action);
    // Must hold before going on, since the next lines index entry 3.
    ASSERT_EQ(trigger->triggers.size(), 4u);
    EXPECT_EQ(trigger->triggers[3].eventID, engine::EventTriggerType::Drag);
    EXPECT_EQ(trigger->triggers[3].callback.ListenerCount(), 1);
}

TEST_F(UiUtilTest, WorldPointsBecomeCanvasPointsAroundTheCentre) {
    // Without a camera the conversion gives zero instead of failing.
    EXPECT_EQ(UiUtil::WorldToScreen(engine::Vec3(0, 0, 5)), engine::Vec3(0)) << "no camera yet";
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    eng->RunFrame();
    // A point straight ahead of the camera falls on the middle of the screen, which is the origin
    // of the canvas coordinates.
    EXPECT_NEAR(glm::length(UiUtil::WorldToScreen(engine::Vec3(0, 0, 10))), 0.0f, 1e-3);
    const engine::Vec3 world(1.5f, -2.0f, 10.0f);
    // The expected value is built from the camera's own pixel result: scale it to the 1080 x 1920
    // reference, then subtract half to move the origin to the centre. A pixel at half the screen
    // width gives 540 - 540 = 0.
    const engine::Vec3 s = camera->WorldToScreenPoint(world);
    const engine::Vec2 screen = engine::Camera::ScreenSize();
    const engine::Vec3 got = UiUtil::WorldToScreen(world);
    // The normal canvas is the 1080 x 1920 reference on this portrait screen.
    EXPECT_NEAR(got.x, s.x * 1080 / screen.x - 540, 1e-2);
    EXPECT_NEAR(got.y, s.y * 1920 / screen.y - 960, 1e-2);
    // Depth is dropped, though the world point lies at z = 10.
    EXPECT_EQ(got.z, 0.0f);
}

TEST_F(UiUtilTest, SpritesComeFromTheAtlasAndAMissingOneClearsTheImage) {
    // Width and height differ, so swapping them would show in the size check below.
    engine::Texture tex(6, 4);
    const std::vector<uint8_t> png = tex.EncodePng();
    // The resource path is Atlas, then the atlas name, then the sprite name; SetSprite takes the
    // last two in the opposite order.
    WriteResource("Atlas/icons/coin.png", std::string(png.begin(), png.end()));
    auto* img = Element("i")->AddComponent<engine::Image>();
    // With the last argument true the element takes the size of the sprite, here 6 x 4.
    UiUtil::SetSprite(img, "coin", "icons", true);
    ASSERT_TRUE(img->Sprite());
    EXPECT_EQ(img->rectTransform()->SizeDelta(), engine::Vec2(6, 4));
    {
        // One call logs twice, once from the load and once from the setter, so two scopes surround
        // it, each claiming its own line when the block ends.
        ExpectLog failed(engine::LogLevel::Error, "Load_UISprite: sprite = Atlas/icons/nothing, failed!");
        ExpectLog cleared(engine::LogLevel::Error, "setsprite is nullicons/nothing");
        UiUtil::SetSprite(img, "nothing", "icons", false);
    }
    // The coin set earlier must be gone: a failed load clears the image and does not leave the old
    // sprite showing.
    EXPECT_FALSE(img->Sprite());
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "setsprite is nullicons/nothing"));
    UiUtil::SetSprite(nullptr, "coin", "icons", true);
}
