#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {
struct PressCounter : Component {
    int downs = 0, ups = 0;
    void OnMouseDown() override { ++downs; }
    void OnMouseUp() override { ++ups; }
};
}  // namespace

// A press over a UI element never reaches the 3D scene behind it; elsewhere it does.
TEST_F(UiTest, UiHitKeepsThePressFromTheWorld) {
    eng->AddSystem(std::make_unique<InputSystem>());  // made after the UI: the UI installs again
    GameObject* knife = GameObject::Create("Slicer");
    PressCounter* world = knife->AddComponent<PressCounter>();
    Input::SetWorldPicker([&](const Vec2&) { return knife; });  // the knife fills the view
    Canvas* canvas = MakeCanvas("Canvas");
    Image* img = MakeImage("btnStart", canvas->transform(), {400, 200});
    Button* button = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Input::FeedPointerDown(Vec2(270, 480));
    eng->RunFrame();
    Input::FeedPointerUp(Vec2(270, 480));
    eng->RunFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->downs, 0);
    EXPECT_EQ(world->ups, 0);

    // A graphic that takes no rays lets the press through.
    img->SetRaycastTarget(false);
    Input::FeedPointerDown(Vec2(270, 480));
    eng->RunFrame();
    Input::FeedPointerUp(Vec2(270, 480));
    eng->RunFrame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->downs, 1);
    EXPECT_EQ(world->ups, 1);

    // A drag that starts on the UI stays with the UI, wherever the pointer goes.
    img->SetRaycastTarget(true);
    Input::FeedPointerDown(Vec2(270, 480));
    Input::FeedPointerMove(Vec2(10, 10));
    Input::FeedPointerUp(Vec2(10, 10));
    eng->RunFrame();
    EXPECT_EQ(world->downs, 1);
    EXPECT_EQ(world->ups, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ui->HoldsPress());
}
