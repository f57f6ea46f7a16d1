// The base of every window: a scene component on the root of a window template. It carries the
// window lifecycle that WindowMgr drives and the hooks a concrete window fills in:
//
//   creation (once):  AddClose, InitCtrl, canvas group taken or added
//   open:             ResetWindow, OnPreOpen, InitMsg, activate, open animation -> OnOpen, AddMask
//   close:            ClearMsg, OnPreClose, close animation -> OnClose (hide mask, deactivate)
//
// Promises:
// - Animations run on unscaled time, so windows move while the game's time scale is 0.
// - Only one open or close animation runs at a time: a new open or close stops the running one
//   where it is, without its completion. Reopening during a close therefore cancels that close
//   (its OnClose never runs), and closing during an open means that open's OnOpen never runs.
// - Handlers registered in InitMsg must be removed in ClearMsg: a window listens only while open.
// - An override of OnClose calls BaseWindow::OnClose.
#pragma once

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "ui/WindowInfo.h"

namespace engine {
class CanvasGroup;
}

/// Inside a concrete window class: its registry name and the class name WindowMgr knows it by.
#define DECLARE_WINDOW(Type)         \
    DECLARE_COMPONENT(Type)          \
    static const char* ClassName() { \
        return #Type;                \
    }

class BaseWindow : public engine::Component {
public:
    DECLARE_COMPONENT(BaseWindow)

    // ---- state (declaration order as the lifecycle reads it) ----
    engine::Ref<engine::GameObject> emptyClose;  // the empty-area close overlay, made on first need
    engine::Ref<engine::GameObject> mask;        // the dimming mask behind the window, made on first need
    bool hasOpen = false;                        // from the start of an open to the start of a close
    engine::Tween tweener;                       // the open or close animation now running
    engine::Ref<engine::CanvasGroup> canvasGroup;

    /// The WindowInfo on the same object, fetched on first read (nullptr if the template has none).
    WindowInfo* windowInfo();

    /// The name WindowMgr keeps this window under: its class name ("MainWindow").
    std::string WindowName() const { return TypeName(); }

    // ---- hooks, in slot order ----
    /// Once, when the window object is created: find child controls.
    virtual void InitCtrl() {}
    /// Not called by the lifecycle.
    virtual void DestroyUI() {}
    /// Each open, after the reset and before activation.
    virtual void OnPreOpen() {}
    /// Each open, when the open animation has finished.
    virtual void OnOpen() {}
    /// Each close, before the close animation.
    virtual void OnPreClose() {}
    /// Each close, when the close animation has finished: hides the mask, deactivates the window.
    virtual void OnClose();
    /// Each open, after OnPreOpen: register message handlers.
    virtual void InitMsg() {}
    /// Each close, first step: unregister what InitMsg registered.
    virtual void ClearMsg() {}
    /// Not called by the lifecycle.
    virtual void InitBtn() {}
    /// Asks WindowMgr to close the window registered under this window's class name.
    virtual void CloseWindow();

    // ---- lifecycle steps (WindowMgr drives them) ----
    void DoOpen();
    /// `needPlay` false skips the close animation and runs OnClose at once.
    void DoClose(bool needPlay);
    /// Local position to openPos, scale 1, alpha 1, taking presses.
    void ResetWindow();
    void PlayOpenAnim();
    /// Ends a running open animation at once: the window stands as it ends (ResetWindow) and
    /// OnOpen runs. Nothing happens when no open animation runs.
    void FinishOpenAnim();
    void PlayCloseAnim();
    /// Shows the mask directly behind the window (made on first need) when windowInfo asks for one.
    void AddMask();
    /// Adds the empty-area close overlay as the window's first child when windowInfo asks for one.
    void AddClose();

    /// The creation step: AddClose, InitCtrl, then the canvas group.
    void Awake() override;

private:
    void StopTween();
    void SetAlpha(float a);

    engine::Ref<WindowInfo> m_windowInfo;
    // The fade that runs beside the tracked scale tween of ScaleAndAlpha; stopped with it, so an
    // earlier fade never fights the next animation over the group's alpha.
    engine::Tween m_alphaTween;
};
