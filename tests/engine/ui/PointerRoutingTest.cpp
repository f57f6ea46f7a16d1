/*
 * Drives the UI pointer entry points of the `ui` system directly, with no input system in between,
 * and checks which handlers run. Each test starts from one canvas with one button at the screen
 * centre. `ClickAt` stands for a whole click, while `PointerPress`, `PointerDrag` and
 * `PointerRelease` split it, in that order, so that state can be checked while the press is held.
 * Results are gathered in counters and string lists captured by the listeners, and in `Recorder`
 * components; failures are read from the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "support/ExpectLog.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

/// Records the events it receives, as "Kind@x,y".
struct Recorder : Component, PointerDownHandler, DragHandler, EndDragHandler {
    std::vector<std::string> events;
    // A non-null marker that is never dereferenced here: a later null can only have come from an
    // event, not from the initial value.
    Camera* camera = reinterpret_cast<Camera*>(1);
    void Note(const char* kind, const PointerEventData& e) {
        // The casts cut off fractions, so expected strings hold whole pixels.
        events.push_back(std::string(kind) + "@" + std::to_string(static_cast<int>(e.position.x)) + "," +
                         std::to_string(static_cast<int>(e.position.y)));
        // Overwritten by every event, so a test sees the camera of the last one.
        camera = e.pressEventCamera;
    }
    void OnPointerDown(PointerEventData& e) override { Note("Down", e); }
    void OnDrag(PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(PointerEventData& e) override { Note("EndDrag", e); }
};

}  // namespace

class PointerTest : public UiTest {
protected:
    // Runs afresh before each test. At canvas scale 0.5 the 400 x 200 button covers x 170 to 370
    // and y 430 to 530 on the 540 x 960 screen.
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("Canvas");
        Image* img = MakeImage("btnStart", canvas->transform(), {400, 200});
        button = img->gameObject()->AddComponent<Button>();
    }
    Canvas* canvas = nullptr;
    Button* button = nullptr;
    const Vec2 centre{270, 480};
};

TEST_F(PointerTest, ButtonListenersAddRemoveAndRemoveAll) {
    std::vector<std::string> calls;
    const ListenerId a = button->onClick.AddListener([&] { calls.push_back("a"); });
    button->onClick.AddListener([&] { calls.push_back("b"); });
    // Kept in a variable because the same action object is later what identifies the listener to
    // remove.
    const UiAction<> shared([&] { calls.push_back("shared"); });
    button->onClick.AddListener(shared);
    EXPECT_TRUE(ui->ClickAt(centre));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "shared"}));
    calls.clear();
    // The result is the number of listeners removed, so repeating it with a spent id gives 0.
    EXPECT_EQ(button->onClick.RemoveListener(a), 1);
    EXPECT_EQ(button->onClick.RemoveListener(a), 0);
    EXPECT_EQ(button->onClick.RemoveListener(shared), 1);
    ui->ClickAt(centre);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    button->onClick.RemoveAllListeners();
    EXPECT_EQ(button->onClick.ListenerCount(), 0);
    calls.clear();
    ui->ClickAt(centre);
    EXPECT_TRUE(calls.empty());
    // The three clicks so far all count, including the one made with no listeners left.
    EXPECT_EQ(button->ClickCount(), 3);

    // A listener that removes itself and one that throws do not stop the others.
    ListenerId self = 0;
    // `self` must be captured by reference: the id is known only once `AddListener` returns, and a
    // copy would still hold 0.
    self = button->onClick.AddListener([&] {
        calls.push_back("once");
        button->onClick.RemoveListener(self);
    });
    button->onClick.AddListener([] { throw std::runtime_error("broken handler"); });
    button->onClick.AddListener([&] { calls.push_back("after"); });
    EXPECT_LOGGED(LogLevel::Error, "listener of button 'btnStart' failed: broken handler",
                  ui->ClickAt(centre));
    EXPECT_LOGGED(LogLevel::Error, "listener of button 'btnStart' failed: broken handler",
                  ui->ClickAt(centre));
    // The first click gives "once" and "after"; the second finds "once" gone and gives only
    // "after". The throwing listener sits between them both times.
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "after", "after"}));
    EXPECT_EQ(log->Count(LogLevel::Error, "broken handler"), 2);
}

TEST_F(PointerTest, ClickNeedsReleaseOverTheButtonAndInteraction) {
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(ui->PointerPress(centre));
    EXPECT_TRUE(button->IsPressed());
    ui->PointerRelease(Vec2(10, 10));  // released elsewhere
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());

    button->SetInteractable(false);
    EXPECT_TRUE(ui->ClickAt(centre));  // still takes the press (it covers what is behind)
    EXPECT_EQ(clicks, 0);
    button->SetInteractable(true);
    CanvasGroup* g = canvas->gameObject()->AddComponent<CanvasGroup>();
    // The button's own flag is on again here, so only the group above it can hold the click back.
    g->SetInteractable(false);
    ui->ClickAt(centre);
    EXPECT_EQ(clicks, 0);
    g->SetInteractable(true);
    ui->ClickAt(centre);
    EXPECT_EQ(clicks, 1);
    // The pressed look tints the target graphic while held.
    ui->PointerPress(centre);
    EXPECT_EQ(button->TargetGraphic()->Tint(), button->PressedColor());
    ui->PointerRelease(centre);
    EXPECT_EQ(button->TargetGraphic()->Tint(), button->NormalColor());
}

TEST_F(PointerTest, ClickButtonByPath) {
    GameObject* win = MakeRect("Win_MainWindow", canvas->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject();
    GameObject* rootGo = MakeRect("Root", win->transform(), {0, 0}, {1, 1}, {0, 0})->gameObject();
    // Centred at screen (270, 180), clear of the fixture's button of the same name, so only the
    // path tells the two apart.
    Image* img = MakeImage("btnStart", rootGo->transform(), {300, 120}, {0, -600});
    Button* start = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    start->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(ui->ClickButton("Win_MainWindow/Root/btnStart"));
    // The path may start at the canvas or, as above, at an object below it.
    EXPECT_TRUE(ui->ClickButton("Canvas/Win_MainWindow/Root/btnStart"));
    EXPECT_EQ(clicks, 2);

    EXPECT_LOGGED(LogLevel::Warning, "no object at \"Win_MainWindow/Root/btnStop\"",
                  EXPECT_FALSE(ui->ClickButton("Win_MainWindow/Root/btnStop")));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "no object at \"Win_MainWindow/Root/btnStop\""));
    // Covered by a later element: the click lands on the cover, as it would for a player.
    MakeImage("cover", canvas->transform(), {1080, 1920});
    EXPECT_LOGGED(LogLevel::Warning, "the element there is 'Canvas/cover'",
                  EXPECT_FALSE(ui->ClickButton("Win_MainWindow/Root/btnStart")));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "the element there is 'Canvas/cover'"));
    win->SetActive(false);
    // The hidden button is still found by its path, so the warning differs from the one for a
    // missing object.
    EXPECT_LOGGED(LogLevel::Warning, "is not active",
                  EXPECT_FALSE(ui->ClickButton("Win_MainWindow/Root/btnStart")));
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "is not active"));
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, EventTriggerEntriesByKind) {
    EventTrigger* trigger = button->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> got;
    const UiAction<PointerEventData&> downAction([&](PointerEventData& e) {
        got.push_back("down " + std::to_string(static_cast<int>(e.position.x)));
    });
    // Two entries of the same kind: adding goes to the first, removing clears both.
    trigger->triggers.push_back({EventTriggerType::PointerDown, {}});
    trigger->triggers.push_back({EventTriggerType::PointerDown, {}});
    trigger->AddListener(EventTriggerType::PointerDown, downAction);
    // Goes to the second entry directly, since the trigger's own `AddListener` fills only the
    // first one of a kind.
    trigger->triggers[1].callback.AddListener(downAction);
    EXPECT_EQ(trigger->triggers[0].callback.ListenerCount(), 1);
    trigger->AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { got.push_back("up"); });
    trigger->AddListener(EventTriggerType::PointerClick, [&](PointerEventData&) { got.push_back("click"); });
    EXPECT_EQ(trigger->triggers.size(), 4u);  // new kinds were appended as new entries
    ui->ClickAt(centre);
    // The shared action runs once for each of the two PointerDown entries, then up comes before
    // click.
    EXPECT_EQ(got, (std::vector<std::string>{"down 270", "down 270", "up", "click"}));
    // One removal per entry, found by the id that the action carries, hence 2.
    EXPECT_EQ(trigger->RemoveListener(EventTriggerType::PointerDown, downAction.id), 2);
    got.clear();
    ui->ClickAt(centre);
    EXPECT_EQ(got, (std::vector<std::string>{"up", "click"}));
}

TEST_F(PointerTest, DragEventsCarryPositionsAndThePressCamera) {
    Image* handle = MakeImage("handle", canvas->transform(), {100, 100}, {0, 400});
    Recorder* rec = handle->gameObject()->AddComponent<Recorder>();
    // 400 units above the centre at scale 0.5 is 200 pixels: 480 + 200 = 680.
    const Vec2 at(270, 680);
    EXPECT_TRUE(ui->PointerPress(at));
    // A move of 5 pixels records nothing; the next one, 20 pixels from the press, starts the drag
    // and reports the pointer's position, not its offset.
    ui->PointerDrag(Vec2(275, 680));  // under the drag threshold
    ui->PointerDrag(Vec2(290, 680));
    ui->PointerDrag(Vec2(300, 690));
    ui->PointerRelease(Vec2(300, 690));
    EXPECT_EQ(rec->events,
              (std::vector<std::string>{"Down@270,680", "Drag@290,680", "Drag@300,690", "EndDrag@300,690"}));
    EXPECT_EQ(rec->camera, nullptr);  // screen-overlay canvas

    // A drag taken by another object than the press target cancels the button's click.
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    button->gameObject()->AddComponent<Recorder>();  // also a drag handler, but the same object
    ui->PointerPress(centre);
    ui->PointerDrag(centre + Vec2(30, 0));
    ui->PointerRelease(centre);
    EXPECT_EQ(clicks, 1);  // same object: the click still counts
    GameObject* parentDrag = canvas->gameObject();
    // The inner button has no drag handler of its own, so the drag goes up to its ancestor, the
    // canvas object.
    parentDrag->AddComponent<Recorder>();
    Image* inner = MakeImage("inner", canvas->transform(), {50, 50}, {0, -300});
    Button* innerButton = inner->gameObject()->AddComponent<Button>();
    int innerClicks = 0;
    innerButton->onClick.AddListener([&] { ++innerClicks; });
    const Vec2 innerAt(270, 480 - 150);
    ui->PointerPress(innerAt);
    ui->PointerDrag(innerAt + Vec2(0, 20));
    // The press is dropped as soon as the canvas takes the drag, before any release.
    EXPECT_FALSE(innerButton->IsPressed());
    // Released back over the button, so the missing click is due to the drag and not to where the
    // pointer ended.
    ui->PointerRelease(innerAt);
    EXPECT_EQ(innerClicks, 0);
}
