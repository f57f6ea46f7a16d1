// Who receives the pointer: a press goes to the UI when it takes it, else to the object the world
// picker finds; the release goes to the same receiver wherever the pointer is then.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/EngineFixture.h"
#include "support/ExpectLog.h"

using namespace engine;

namespace {

struct Recorder : Component {
    std::vector<std::string>* events = nullptr;
    std::string name;
    void OnMouseDown() override { events->push_back(name + " down"); }
    void OnMouseUp() override { events->push_back(name + " up"); }
};

struct Thrower : Component {
    void OnMouseDown() override { throw std::runtime_error("boom"); }
};

class InputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng->AddSystem(std::make_unique<InputSystem>());
        left = Make("Left");
        right = Make("Right");
        // Objects on the left or right half of the screen; nothing in the top strip.
        Input::SetWorldPicker([this](const Vec2& s) -> GameObject* {
            if (s.y > 900) return nullptr;
            return s.x < 270 ? left : right;
        });
    }
    GameObject* Make(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        for (int i = 0; i < 2; ++i) {
            auto* r = go->AddComponent<Recorder>();
            r->events = &events;
            r->name = name + std::to_string(i);
        }
        return go;
    }
    void Press(const Vec2& p) {
        Input::FeedPointerDown(p);
        eng->RunFrame();
    }
    void Release(const Vec2& p) {
        Input::FeedPointerUp(p);
        eng->RunFrame();
    }
    std::vector<std::string> events;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

TEST_F(InputTest, PressAndReleaseGoToEveryComponentOfThePressedObject) {
    Press({100, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"Left0 down", "Left1 down"}));
    EXPECT_EQ(Input::PressedObject(), left);
    // The pointer travels over the other object; the release still goes where the press began.
    Input::FeedPointerMove({400, 100});
    eng->RunFrame();
    Release({400, 100});
    EXPECT_EQ(events, (std::vector<std::string>{"Left0 down", "Left1 down", "Left0 up", "Left1 up"}));
    EXPECT_EQ(Input::PressedObject(), nullptr);
}

TEST_F(InputTest, PointerStateFlagsLastOneFrame) {
    Input::FeedPointerDown({10, 20});
    eng->RunFrame();
    EXPECT_TRUE(Input::Pointer().pressedThisFrame);
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_EQ(Input::PointerPosition(), Vec2(10, 20));
    eng->RunFrame();
    EXPECT_FALSE(Input::Pointer().pressedThisFrame);
    EXPECT_TRUE(Input::PointerDown());
    // A press and its release within one frame both arrive, in order.
    Input::FeedPointerUp({10, 20});
    Input::FeedPointerDown({300, 20});
    Input::FeedPointerUp({300, 20});
    eng->RunFrame();
    EXPECT_TRUE(Input::Pointer().releasedThisFrame);
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_EQ(events, (std::vector<std::string>{"Left0 down", "Left1 down", "Left0 up", "Left1 up",
                                                "Right0 down", "Right1 down", "Right0 up", "Right1 up"}));
}

TEST_F(InputTest, TheUiTakesPressesFirst) {
    std::vector<std::string> ui;
    UiPointerHandler h;
    h.press = [&](const Vec2& s) {
        ui.push_back("press");
        return s.y < 50;  // a button along the bottom
    };
    h.drag = [&](const Vec2&) { ui.push_back("drag"); };
    h.release = [&](const Vec2&) { ui.push_back("release"); };
    Input::SetUiHandler(h);
    Press({100, 10});
    EXPECT_TRUE(Input::UiHoldsPress());
    Input::FeedPointerMove({100, 500});
    eng->RunFrame();
    Release({100, 500});  // over the world now, still the UI's release
    EXPECT_EQ(ui, (std::vector<std::string>{"press", "drag", "release"}));
    EXPECT_TRUE(events.empty());
    // Where the UI declines, the world gets the press.
    Press({100, 300});
    EXPECT_FALSE(Input::UiHoldsPress());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(InputTest, ReleaseOfADestroyedObjectAndPressesOnNothingAreQuiet) {
    Press({100, 100});
    Destroy(left);
    Release({100, 100});
    EXPECT_EQ(events.size(), 2u);  // the downs only
    Press({100, 950});             // nothing under the pointer
    EXPECT_EQ(Input::PressedObject(), nullptr);
    Release({100, 100});
    EXPECT_EQ(events.size(), 2u);
    // A release without a press and a second press while held are ignored.
    Release({400, 100});
    Press({400, 100});
    Press({100, 100});
    EXPECT_EQ(Input::PressedObject(), right);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

// A press forgotten while held (its release may never come): its receiver hears no release,
// neither then nor when the release does come, and the next press is dispatched as a new one.
TEST_F(InputTest, AForgottenPressGetsNoReleaseAndTheNextPressIsNew) {
    for (const bool releaseComes : {true, false}) {
        SCOPED_TRACE(releaseComes ? "the release comes later" : "no release ever comes");
        events.clear();
        Press({100, 100});
        Input::ForgetPress();
        EXPECT_EQ(Input::PressedObject(), nullptr);
        EXPECT_FALSE(Input::PointerDown());
        if (releaseComes) Release({100, 100});
        EXPECT_EQ(events, (std::vector<std::string>{"Left0 down", "Left1 down"}));
        Press({400, 100});
        EXPECT_EQ(Input::PressedObject(), right);
        Release({400, 100});
        EXPECT_EQ(events, (std::vector<std::string>{"Left0 down", "Left1 down", "Right0 down", "Right1 down",
                                                    "Right0 up", "Right1 up"}));
    }
}

TEST_F(InputTest, DisabledComponentsAreSkippedAndThrowingHandlersAreLogged) {
    left->GetComponents<Recorder>()[0]->SetEnabled(false);
    left->AddComponent<Thrower>();
    EXPECT_LOGGED(LogLevel::Error, "OnMouseDown of component on [Left] failed: boom", Press({100, 100}));
    EXPECT_EQ(events, (std::vector<std::string>{"Left1 down"}));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "boom"));
}

TEST_F(InputTest, EachEngineHasItsOwnPointerAndPicker) {
    Input::FeedPointerDown({100, 100});
    eng->RunFrame();
    EXPECT_TRUE(Input::PointerDown());
    const size_t seen = events.size();
    ASSERT_GT(seen, 0u);
    {
        engine::Engine other;  // current on this thread while it lives
        other.AddSystem(std::make_unique<InputSystem>());
        EXPECT_FALSE(Input::PointerDown());
        Input::FeedPointerDown({100, 100});
        other.RunFrame();
        EXPECT_TRUE(Input::PointerDown());
        EXPECT_EQ(events.size(), seen) << "the first engine's picker is not the other's";
    }
    engine::Engine::Scope back(*eng);
    EXPECT_TRUE(Input::PointerDown());
    Input::FeedPointerUp({100, 100});
    eng->RunFrame();
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_GT(events.size(), seen) << "the first engine's press is still its own";
}

}  // namespace
