// The window manager and the window lifecycle, driven through probe windows that record their
// hooks, and through the real window templates where the behaviour is theirs (overlay, mask).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "game/ui/ProbeWindows.h"
#include "game/ui/WindowFixture.h"
#include "support/ExpectLog.h"
#include "ui/PauseWindow.h"
#include "ui/SettingWindow.h"

using engine::LogLevel;
using Hooks = std::vector<std::string>;

// Tests how windows are created, opened, animated, stacked and closed, from the outside. Most
// tests write a probe template with chosen WindowInfo fields, call the manager, and compare the
// hook names the probe recorded with the expected sequence. TakeHooks empties that shared record,
// so each check covers only what happened since the previous one. Where timing matters, frames are
// run by hand to stop before, during or after an animation. The overlay tests use the real
// settings window instead, and others remove a template or the UI root to see what takes its
// place.
class WindowMgrTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The hook record is shared by all probes, so entries from an earlier test have to go
        // before this one starts.
        ProbeHooks().clear();
    }
    // Swapping with an empty list returns the hooks and clears the record in one step.
    static Hooks TakeHooks() {
        Hooks out;
        out.swap(ProbeHooks());
        return out;
    }
    WindowMgr& mgr() { return WindowMgr::Instance(); }
};

// Follows one window through open, close and reopen. The hooks before an animation run inside the
// call; OnOpen and OnClose wait for the animation's end.
TEST_F(WindowMgrTest, HookOrderOverAnAnimatedOpenAndClose) {
    WriteWindow("ProbeA", R"("animType": "Scale", "closeAnimType": "Alpha", "animTime": 0.3)");
    mgr().OpenWindow<ProbeA>();
    // Created while its template is made, then opened; OnOpen waits for the animation.
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.InitCtrl", "ProbeA.OnPreOpen", "ProbeA.InitMsg"}));
    ProbeA* win = ProbeA::Instance();
    ASSERT_TRUE(win);
    EXPECT_EQ(win->gameObject()->Name(), "Win_ProbeA");
    EXPECT_TRUE(win->gameObject()->ActiveSelf());
    EXPECT_TRUE(win->hasOpen);
    // No windowType is given here, so this also pins the default: the normal canvas.
    EXPECT_EQ(win->transform()->Parent(), root->normalCanvas->transform());
    // 0.35 s makes 21 frames, just past the 0.3 s animation.
    RunSeconds(0.35);
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.OnOpen"}));
    EXPECT_FLOAT_EQ(win->transform()->LocalScale().x, 1.0f);

    mgr().CloseWindow<ProbeA>();
    // Messages are cleared before OnPreClose, and hasOpen drops at once, so a window that is
    // fading out already counts as closed.
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.ClearMsg", "ProbeA.OnPreClose"}));
    EXPECT_FALSE(win->hasOpen);
    EXPECT_TRUE(win->gameObject()->ActiveSelf()) << "a closing window stays visible until its animation ends";
    RunSeconds(0.35);
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.OnClose"}));
    EXPECT_FALSE(win->gameObject()->ActiveSelf());
    // The fade leaves alpha at 0 on the hidden object. Without a reset the next open would show
    // nothing.
    EXPECT_FLOAT_EQ(win->canvasGroup->Alpha(), 0.0f);

    // The same object serves the next open: no second InitCtrl, and the reset restores alpha.
    mgr().OpenWindow<ProbeA>();
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.OnPreOpen", "ProbeA.InitMsg"}));
    EXPECT_EQ(ProbeA::Instance(), win);
    EXPECT_FLOAT_EQ(win->canvasGroup->Alpha(), 1.0f);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 0);
}

// No frame is run between the calls, so all seven hooks, including OnOpen and OnClose, have to run
// inside OpenWindow and CloseWindow.
TEST_F(WindowMgrTest, WithoutAnimationOpenAndCloseCompleteAtOnce) {
    WriteWindow("ProbeA", "");
    mgr().OpenWindow<ProbeA>();
    mgr().CloseWindow<ProbeA>();
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.InitCtrl", "ProbeA.OnPreOpen", "ProbeA.InitMsg", "ProbeA.OnOpen",
                                  "ProbeA.ClearMsg", "ProbeA.OnPreClose", "ProbeA.OnClose"}));
    EXPECT_FALSE(ProbeA::Instance()->gameObject()->ActiveSelf());
    EXPECT_TRUE(mgr().OpenList().empty());
}

TEST_F(WindowMgrTest, OpeningAnOpenWindowChangesNothing) {
    WriteWindow("ProbeA", "");
    WriteWindow("ProbeB", "");
    mgr().OpenWindow<ProbeA>();
    mgr().OpenWindow<ProbeB>();
    // Drops the hooks of the two opens, so the check below sees only what the repeated open does.
    TakeHooks();
    engine::Transform* a = ProbeA::Instance()->transform();
    const int indexA = a->SiblingIndex();
    mgr().OpenWindow<ProbeA>();
    EXPECT_TRUE(TakeHooks().empty());
    EXPECT_EQ(mgr().OpenList(), (std::vector<std::string>{"ProbeA", "ProbeB"}));
    EXPECT_EQ(a->SiblingIndex(), indexA) << "not brought to the front";
    EXPECT_LT(indexA, ProbeB::Instance()->transform()->SiblingIndex());
}

TEST_F(WindowMgrTest, ClosingANeverOpenedWindowCreatesItHiddenAndNothingElse) {
    WriteWindow("ProbeA", "");
    // Closing looks the window up in the way opening does, which creates it from its template.
    // That is why InitCtrl runs, but no close hook follows, as the window was not open.
    mgr().CloseWindow<ProbeA>();
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.InitCtrl"}));
    ASSERT_TRUE(ProbeA::Instance());
    EXPECT_FALSE(ProbeA::Instance()->gameObject()->ActiveSelf());
    EXPECT_TRUE(mgr().OpenList().empty());
    EXPECT_TRUE(log->Lines().empty());
}

TEST_F(WindowMgrTest, GroupClosingRunsEachWindowsCloseInOpenOrder) {
    // Opening a window of group 3 closes the others of group 3, so two of them are open together
    // only when they joined the group after opening.
    WriteWindow("ProbeA", "");
    WriteWindow("ProbeB", "");
    WriteWindow("ProbeC", R"("group": 3)");
    WriteWindow("ProbeD", R"("group": 1)");
    mgr().OpenWindow<ProbeB>();  // opened before A: the open order, not the name, decides
    mgr().OpenWindow<ProbeD>();
    mgr().OpenWindow<ProbeA>();
    // The group is read from the live WindowInfo when C opens, so changing it here is enough to
    // put A and B in group 3.
    ProbeA::Instance()->windowInfo()->group = 3;
    ProbeB::Instance()->windowInfo()->group = 3;
    TakeHooks();
    mgr().OpenWindow<ProbeC>();
    const Hooks hooks = TakeHooks();
    // C is made first (its group is on its template), then the group closes, then C opens.
    const Hooks expected{"ProbeC.InitCtrl", "ProbeB.CloseWindow", "ProbeB.ClearMsg", "ProbeB.OnPreClose",
                         "ProbeB.OnClose",  "ProbeA.CloseWindow", "ProbeA.ClearMsg", "ProbeA.OnPreClose",
                         "ProbeA.OnClose",  "ProbeC.OnPreOpen",   "ProbeC.InitMsg",  "ProbeC.OnOpen"};
    EXPECT_EQ(hooks, expected);
    EXPECT_EQ(mgr().OpenList(), (std::vector<std::string>{"ProbeD", "ProbeC"}));
    EXPECT_TRUE(ProbeD::Instance()->hasOpen) << "other groups stay open";
}

TEST_F(WindowMgrTest, TheMaskLiesDirectlyBehindItsWindow) {
    // All three windows share the modal canvas, so their sibling indices can be compared; only B
    // asks for a mask.
    WriteWindow("ProbeA", R"("windowType": "Modal")");
    WriteWindow("ProbeB", R"("windowType": "Modal", "mask": true)");
    WriteWindow("ProbeC", R"("windowType": "Modal")");
    engine::Transform* modal = root->modalCanvas->transform();
    mgr().OpenWindow<ProbeA>();
    mgr().OpenWindow<ProbeB>();
    ProbeB* b = ProbeB::Instance();
    ASSERT_TRUE(b->mask);
    engine::Transform* mask = b->mask->transform();
    EXPECT_EQ(mask->gameObject()->Name(), "Mask");
    EXPECT_EQ(mask->Parent(), modal);
    // The mask is a sibling of its window, not a child. The index just below the window's puts it
    // over A and under B.
    EXPECT_EQ(mask->SiblingIndex() + 1, b->transform()->SiblingIndex());
    EXPECT_GT(mask->SiblingIndex(), ProbeA::Instance()->transform()->SiblingIndex());
    EXPECT_TRUE(mask->gameObject()->ActiveSelf());

    // Close, open another window above, reopen: the one mask moves along and stays right behind.
    mgr().CloseWindow<ProbeB>();
    EXPECT_FALSE(mask->gameObject()->ActiveSelf());
    mgr().OpenWindow<ProbeC>();
    mgr().OpenWindow<ProbeB>();
    EXPECT_EQ(b->mask->transform(), mask);
    EXPECT_TRUE(mask->gameObject()->ActiveSelf());
    // The reopened window becomes the last child and so lies on top. Its mask has to move too, or
    // it would stay below C.
    EXPECT_EQ(b->transform()->SiblingIndex(), modal->ChildCount() - 1);
    EXPECT_EQ(mask->SiblingIndex() + 1, b->transform()->SiblingIndex());
    EXPECT_GT(mask->SiblingIndex(), ProbeC::Instance()->transform()->SiblingIndex());
    // Counts by name, since a second mask made on reopening would not show through b->mask.
    int masks = 0;
    for (engine::Transform* t : modal->Children())
        masks += t->gameObject()->Name() == "Mask" ? 1 : 0;
    EXPECT_EQ(masks, 1);
}

TEST_F(WindowMgrTest, AMissingTemplateIsReportedOnceThenOnlyTheOpenFailure) {
    const std::string missing = "无法获得窗口ProbeMissing资源！";
    const std::string openFail = "open window fail window is null ProbeMissing";
    {
        // These expectations end with the block, so the calls after it have to account for their
        // own errors.
        ExpectLog notFound(LogLevel::Error, "Failed UIPrb_Local from ui/Win_ProbeMissing");
        ExpectLog noResource(LogLevel::Error, missing);
        ExpectLog cannotOpen(LogLevel::Error, openFail);
        mgr().OpenWindow<ProbeMissing>();
    }
    EXPECT_EQ(log->Count(LogLevel::Error, missing), 1);
    EXPECT_EQ(log->Count(LogLevel::Error, openFail), 1);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed UIPrb_Local from ui/Win_ProbeMissing"));
    // Clearing the log makes the counts below cover only the second open and the close.
    log->Clear();
    EXPECT_LOGGED(LogLevel::Error, openFail, mgr().OpenWindow<ProbeMissing>());
    EXPECT_LOGGED(LogLevel::Error, openFail, mgr().CloseWindow<ProbeMissing>());
    EXPECT_EQ(log->Count(LogLevel::Error, missing), 0);
    // One from the open and one from the close: closing a window that cannot be made reports the
    // same text.
    EXPECT_EQ(log->Count(LogLevel::Error, openFail), 2);
    EXPECT_EQ(log->CountLevel(LogLevel::Error), 2) << "the template is not looked for again";
    EXPECT_EQ(ProbeMissing::Instance(), nullptr);
    EXPECT_TRUE(mgr().OpenList().empty());
}

TEST_F(WindowMgrTest, ATemplateWithoutAWindowComponentCannotOpenAndLeavesNoObject) {
    // Written directly, because WriteWindow would add the window component that has to be absent
    // here.
    WriteResource("ui/Win_Bare.json", R"({"name": "Bare", "components": [{"type": "WindowInfo"}]})");
    {
        ExpectLog noWindow(LogLevel::Error, "预制上没有挂对应的脚本:Bare");
        ExpectLog cannotOpen(LogLevel::Error, "open window fail window is null Bare");
        mgr().OpenWindow("Bare");
    }
    EXPECT_TRUE(log->Contains(LogLevel::Error, "预制上没有挂对应的脚本:Bare"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "open window fail window is null Bare"));
    // A frame is run before the search, so an object destroyed during the failed open has left the
    // scene.
    eng->RunFrame();
    EXPECT_EQ(scene().FindByName("Win_Bare"), nullptr);
    EXPECT_EQ(mgr().GetWindow("Bare"), nullptr);
}

TEST_F(WindowMgrTest, AScaleOpenCompletesInRealTimeWhileTheGameIsStopped) {
    WriteWindow("ProbeA", R"("animType": "Scale", "animTime": 0.3)");
    // With a time scale of 0, an animation driven by game time would stay at scale 0 and OnOpen
    // would not come.
    engine::Time::SetTimeScale(0);
    mgr().OpenWindow<ProbeA>();
    ProbeA* win = ProbeA::Instance();
    EXPECT_FLOAT_EQ(win->transform()->LocalScale().x, 0.0f);
    TakeHooks();
    // 15 frames are 0.25 s, inside the 0.3 s animation; the 4 frames below bring it to 19, about
    // 0.317 s.
    eng->RunFrames(15);  // 0.25 s
    EXPECT_TRUE(TakeHooks().empty());
    const float midScale = win->transform()->LocalScale().x;
    EXPECT_GT(midScale, 0.5f);
    EXPECT_LT(midScale, 1.0f);
    eng->RunFrames(4);  // past 0.3 s
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.OnOpen"}));
    EXPECT_FLOAT_EQ(win->transform()->LocalScale().x, 1.0f);
    EXPECT_EQ(engine::Time::TimeSinceStart(), 0.0) << "no game time passed";
}

TEST_F(WindowMgrTest, ReopeningDuringTheCloseAnimationCancelsThatClose) {
    WriteWindow("ProbeA", R"("animType": "Scale", "closeAnimType": "Scale", "animTime": 0.3)");
    mgr().OpenWindow<ProbeA>();
    RunSeconds(0.4);
    ProbeA* win = ProbeA::Instance();
    mgr().CloseWindow<ProbeA>();
    // 6 frames into the 0.3 s close: the scale is already below 1 but OnClose has not run.
    RunSeconds(0.1);
    EXPECT_LT(win->transform()->LocalScale().x, 1.0f);
    TakeHooks();
    mgr().OpenWindow<ProbeA>();
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.OnPreOpen", "ProbeA.InitMsg"}));
    // The open starts again from 0 and does not carry on from the partly shrunk scale.
    EXPECT_FLOAT_EQ(win->transform()->LocalScale().x, 0.0f) << "a fresh open animation";
    // Longer than both animations together, so an OnClose left over from the cancelled close would
    // have shown up by now.
    RunSeconds(1.0);
    EXPECT_EQ(TakeHooks(), (Hooks{"ProbeA.OnOpen"})) << "no OnClose for the cancelled close";
    EXPECT_TRUE(win->gameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(win->transform()->LocalScale().x, 1.0f);
    EXPECT_EQ(mgr().OpenList(), (std::vector<std::string>{"ProbeA"}));
}

TEST_F(WindowMgrTest, ClosingDuringTheOpenAnimationSkipsThatOpensOnOpen) {
    WriteWindow("ProbeA", R"("animType": "ScaleAndAlpha", "closeAnimType": "None", "animTime": 0.3)");
    mgr().OpenWindow<ProbeA>();
    RunSeconds(0.1);
    mgr().CloseWindow<ProbeA>();
    RunSeconds(1.0);
    const Hooks hooks = TakeHooks();
    // The hooks were not taken in between, so the list covers the whole open and close, and an
    // OnOpen at either time would be counted.
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "ProbeA.OnOpen"), 0);
    EXPECT_EQ(hooks.back(), "ProbeA.OnClose");
    // The fade that ran beside the stopped scale tween stopped with it.
    mgr().OpenWindow<ProbeA>();
    // Long enough for the second open to finish, so its alpha has to end at exactly 1.
    RunSeconds(0.5);
    EXPECT_FLOAT_EQ(ProbeA::Instance()->canvasGroup->Alpha(), 1.0f);
}

TEST_F(WindowMgrTest, EachAnimationKindStartsAndEndsWhereItShould) {
    // No animTime is given to the three probes, so the 0.4 s waits below rely on the default being
    // shorter than that.
    WriteWindow("ProbeA", R"("animType": "Position", "closeAnimType": "Position", "defaultPos": [0, -2000, 0],
                             "openPos": [0, 10, 0])");
    WriteWindow("ProbeB", R"("animType": "Alpha", "closeAnimType": "Alpha", "openPos": [0, 10, 0])");
    WriteWindow("ProbeC",
                R"("animType": "ScaleAndAlpha", "closeAnimType": "ScaleAndAlpha", "openPos": [0, 10, 0])");
    // One row per animation kind. The fully open state is the same for all three, y 10 with alpha
    // and scale 1, so only the start and the closed end are listed.
    struct Case {
        const char* name;
        float yAtStart, alphaAtStart, scaleAtStart;  // right after the open began
        float yClosed, alphaClosed, scaleClosed;     // when the close animation has ended
    };
    // ProbeA moves from -2000 to 10 and back with alpha and scale left at 1. ProbeB sits at 10 and
    // changes only alpha, and ProbeC takes alpha and scale from 0 to 1 and back together.
    const Case cases[] = {
        {"ProbeA", -2000, 1, 1, -2000, 1, 1},
        {"ProbeB", 10, 0, 1, 10, 0, 1},
        {"ProbeC", 10, 0, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The overloads that take a class name let one loop handle the three window types.
        mgr().OpenWindow(c.name);
        BaseWindow* win = mgr().GetWindow(c.name);
        ASSERT_TRUE(win);
        EXPECT_NEAR(win->transform()->LocalPosition().y, c.yAtStart, 1e-3);
        EXPECT_FLOAT_EQ(win->canvasGroup->Alpha(), c.alphaAtStart);
        EXPECT_FLOAT_EQ(win->transform()->LocalScale().x, c.scaleAtStart);
        RunSeconds(0.4);
        EXPECT_NEAR(win->transform()->LocalPosition().y, 10, 1e-3);
        EXPECT_FLOAT_EQ(win->canvasGroup->Alpha(), 1);
        EXPECT_FLOAT_EQ(win->transform()->LocalScale().x, 1);
        mgr().CloseWindow(c.name);
        RunSeconds(0.4);
        EXPECT_FALSE(win->gameObject()->ActiveSelf());
        EXPECT_NEAR(win->transform()->LocalPosition().y, c.yClosed, 1e-3);
        EXPECT_FLOAT_EQ(win->canvasGroup->Alpha(), c.alphaClosed);
        EXPECT_FLOAT_EQ(win->transform()->LocalScale().x, c.scaleClosed);
    }
}

TEST_F(WindowMgrTest, ACustomAnimationRunsTheHooksAndSaysItIsNotProvided) {
    WriteWindow("ProbeA", R"("animType": "Custom", "closeAnimType": "Custom")");
    // The error does not stop the open: with no animation to wait for, OnOpen still runs, once,
    // without a frame being run.
    EXPECT_LOGGED(LogLevel::Error, "未实现", mgr().OpenWindow<ProbeA>());
    EXPECT_LOGGED(LogLevel::Error, "未实现", mgr().CloseWindow<ProbeA>());
    EXPECT_EQ(log->Count(LogLevel::Error, "未实现"), 2);
    const Hooks hooks = TakeHooks();
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "ProbeA.OnOpen"), 1);
    EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "ProbeA.OnClose"), 1);
}

TEST_F(WindowMgrTest, WindowsGoOnTheCanvasOfTheirTypeAndAnUnknownTypeStaysPut) {
    WriteWindow("ProbeA", R"("windowType": "Tips")");
    WriteWindow("ProbeB", R"("windowType": "System")");
    // A number outside the named types matches no canvas, so the window is opened but keeps no
    // parent.
    WriteWindow("ProbeC", R"("windowType": 7)");
    mgr().OpenWindow<ProbeA>();
    mgr().OpenWindow<ProbeB>();
    mgr().OpenWindow<ProbeC>();
    EXPECT_EQ(ProbeA::Instance()->transform()->Parent(), root->tipCanvas->transform());
    EXPECT_EQ(ProbeB::Instance()->transform()->Parent(), root->systemCanvas->transform());
    EXPECT_EQ(ProbeC::Instance()->transform()->Parent(), nullptr);
}

TEST_F(WindowMgrTest, ClickingTheEmptyAreaClosesTheWindowThroughItsOwnClose) {
    // The real settings window asks for the overlay and the mask.
    CopyFolder("Atlas");
    WindowMgr::Instance().OpenWindow<SettingWindow>();
    SettingWindow* setting = SettingWindow::Instance();
    ASSERT_TRUE(setting && setting->emptyClose);
    EXPECT_EQ(setting->emptyClose->Name(), "EmptyClose");
    // Index 0 puts the overlay behind its siblings, so the panel takes presses on itself and only
    // those beside it reach the overlay.
    EXPECT_EQ(setting->emptyClose->transform()->SiblingIndex(), 0);
    RunSeconds(0.4);
    // A press on the panel does not close it; one beside the panel does.
    const engine::Vec2 panel =
        engine::UiSystem::ScreenCenterOf(setting->transform()->Find("Root")->gameObject());
    ui->ClickAt(panel);
    RunSeconds(0.4);
    EXPECT_TRUE(setting->hasOpen);
    // A point close to a screen corner, clear of the panel.
    ui->ClickAt(engine::Vec2(20, 20));
    // hasOpen falls with the click itself, while the window and its mask need the close animation
    // to end before they are hidden.
    EXPECT_FALSE(setting->hasOpen);
    RunSeconds(0.4);
    EXPECT_FALSE(setting->gameObject()->ActiveSelf());
    EXPECT_FALSE(setting->mask->ActiveSelf());
    // Reopening keeps one listener on the overlay.
    WindowMgr::Instance().OpenWindow<SettingWindow>();
    EXPECT_EQ(setting->emptyClose->GetComponent<engine::Button>()->onClick.ListenerCount(), 1);
}

TEST_F(WindowMgrTest, WithoutTheOverlayTemplateAWindowThatClosesOnEmptyStillCloses) {
    // The settings window has no close button: without some overlay it would never close.
    std::filesystem::remove(std::filesystem::path(res.Path()) / "ui/Prefab/WindowClose.json");
    engine::Resources::ClearCache();
    CopyFolder("Atlas");  // the icons of the settings window
    {
        ExpectLog noOverlay(LogLevel::Error, "Failed Load_UIPrefab from ui/Prefab/WindowClose");
        ExpectLog builtIn(LogLevel::Warning, "closes on a press beside it through a plain built-in overlay");
        WindowMgr::Instance().OpenWindow<SettingWindow>();
    }
    SettingWindow* settings = SettingWindow::Instance();
    ASSERT_TRUE(settings && settings->emptyClose);
    EXPECT_TRUE(log->Contains(LogLevel::Error, "Failed Load_UIPrefab from ui/Prefab/WindowClose"));
    // The built-in overlay has to keep the same place behind the panel, or the press on the panel
    // below would close the window.
    EXPECT_EQ(settings->emptyClose->transform()->SiblingIndex(), 0);
    RunSeconds(0.4);
    ui->ClickAt(engine::UiSystem::ScreenCenterOf(settings->transform()->Find("Root")->gameObject()));
    RunSeconds(0.4);
    EXPECT_TRUE(settings->hasOpen) << "a press on the panel keeps it open";
    ui->ClickAt(engine::Vec2(20, 20));
    EXPECT_FALSE(settings->hasOpen);
}

TEST_F(WindowMgrTest, WithoutAUiRootTheWindowsGoOnABuiltInOne) {
    // A first scene that lost its root: windows would lie on no canvas and take no press.
    engine::Destroy(rootGO);
    // The frame completes the destruction; the check below makes sure the open really starts
    // without a root.
    eng->RunFrame();
    ASSERT_EQ(UIRootTwoD::Instance(), nullptr);
    WriteWindow("ProbeA", "");
    WriteWindow("ProbeB", R"("windowType": "Modal")");
    EXPECT_LOGGED(LogLevel::Error, "WindowMgr: no UIRootTwoD in the scene", mgr().OpenWindow<ProbeA>());
    // The second open finds the root made by the first, so the error count stays at 1 and both
    // windows share that root.
    mgr().OpenWindow<ProbeB>();
    UIRootTwoD* builtIn = UIRootTwoD::Instance();
    ASSERT_TRUE(builtIn);
    EXPECT_EQ(log->Count(LogLevel::Error, "WindowMgr: no UIRootTwoD in the scene"), 1);
    // The built-in root is kept by the scene just like the one from the template.
    EXPECT_TRUE(scene().IsKept(builtIn->gameObject()));
    EXPECT_EQ(ProbeA::Instance()->transform()->Parent(), builtIn->normalCanvas->transform());
    EXPECT_EQ(ProbeB::Instance()->transform()->Parent(), builtIn->modalCanvas->transform());
    EXPECT_TRUE(builtIn->tipCanvas && builtIn->systemCanvas);
}

TEST_F(WindowMgrTest, ASecondRootDestroysItselfAndTheFirstStays) {
    engine::GameObject* second = engine::Instantiate(engine::Resources::LoadTemplate("ui/UIRootTwoD"));
    // Either outcome will do: no object at all, or one that is already destroyed.
    EXPECT_TRUE(!second || !second->IsAlive());
    eng->RunFrame();
    // Counts the roots in the scene itself, because Instance() alone would not reveal a second one
    // still lying there.
    int roots = 0;
    for (engine::GameObject* r : scene().Roots())
        roots += r->GetComponent<UIRootTwoD>() ? 1 : 0;
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(UIRootTwoD::Instance(), root);
    EXPECT_TRUE(log->Contains(LogLevel::Info, " UIRoot2D Already Awaked !!! "));
    EXPECT_TRUE(scene().IsKept(rootGO));
}
