/*
 * Runs the shared life of a window, from creation through opening and closing. DoOpen and DoClose
 * use hasOpen to ignore repeated calls, run the hooks in a fixed order and start an animation
 * whose completion calls OnOpen or OnClose. Open and close share the tween handles, so each
 * animation stops the previous one before it starts. The mask is a sibling placed behind the
 * window, while the overlay that catches presses beside it is a child.
 */
#include "ui/BaseWindow.h"

#include "data/LocalAssetMgr.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"  // Button.h needs Graphic complete
#include "ui/WindowMgr.h"

REGISTER_COMPONENT(BaseWindow);

using engine::Vec3;

namespace {

// Stands in for a missing "WindowClose" template. Without an overlay a window that closes on a
// press beside it (the settings window has no close button) could never be closed, and the game
// would stay behind it; this is the shipped overlay's shape: invisible, over the whole window.
constexpr const char* kBuiltInOverlay = R"({
  "name": "WindowClose",
  "components": [
    { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
      "sizeDelta": [0, 0], "anchoredPosition": [0, 0] },
    { "type": "Image", "color": [0, 0, 0, 0], "raycastTarget": true },
    { "type": "Button" }
  ]
})";

std::shared_ptr<engine::Template> BuiltInOverlay() {
    // Shared by every engine: parsed once from a constant text, and a template is immutable.
    static const std::shared_ptr<engine::Template> tpl =
        engine::Template::Parse("ui/Prefab/WindowClose", kBuiltInOverlay);
    return tpl;
}

}  // namespace

// Looked up again on each call while the reference is empty, so callers must handle null.
WindowInfo* BaseWindow::windowInfo() {
    if (!m_windowInfo) m_windowInfo = gameObject()->GetComponent<WindowInfo>();
    return m_windowInfo.Get();
}

// InitCtrl runs before canvasGroup is assigned, so an override of it cannot use that field yet.
void BaseWindow::Awake() {
    AddClose();
    InitCtrl();
    engine::CanvasGroup* group = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    canvasGroup = group;
}

void BaseWindow::OnClose() {
    if (engine::GameObject* m = mask.Get()) m->SetActive(false);
    gameObject()->SetActive(false);
}

void BaseWindow::CloseWindow() {
    WindowMgr::Instance().CloseWindow(WindowName());
}

void BaseWindow::DoOpen() {
    if (hasOpen) return;
    // Set before the hooks run, so a DoOpen called from inside one of them returns at once.
    hasOpen = true;
    ResetWindow();
    OnPreOpen();
    InitMsg();
    gameObject()->SetActive(true);
    PlayOpenAnim();
    // Comes after the animation has started. With type None, OnOpen has therefore already run by
    // the time the mask is shown.
    AddMask();
}

void BaseWindow::DoClose(bool needPlay) {
    if (!hasOpen) return;
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    if (needPlay) {
        PlayCloseAnim();
    } else {
        // Without this, an open animation still running could finish later and call OnOpen on a
        // closed window.
        StopTween();
        OnClose();
    }
}

// Gives every open the same starting state, whatever a cancelled or finished close left behind in
// position, scale or alpha. The open animation then changes only the property it moves.
void BaseWindow::ResetWindow() {
    WindowInfo* info = windowInfo();
    transform()->SetLocalPosition(info ? info->openPos : Vec3(0));
    transform()->SetLocalScale(Vec3(1));
    SetAlpha(1);
    if (engine::CanvasGroup* group = canvasGroup.Get())
        group->SetBlocksRaycasts(true);  // a close may have cleared it
}

void BaseWindow::SetAlpha(float a) {
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(a);
}

void BaseWindow::StopTween() {
    tweener.Kill();
    // The empty handle makes later IsActive checks see no running animation.
    tweener = engine::Tween();
    m_alphaTween.Kill();
    m_alphaTween = engine::Tween();
}

void BaseWindow::PlayOpenAnim() {
    StopTween();
    WindowInfo* info = windowInfo();
    const OpenAnimType type = info ? info->animType : OpenAnimType::None;
    const float t = info ? info->animTime : 0.3f;
    engine::Transform* tr = transform();
    // The handle is emptied before OnOpen, so a FinishOpenAnim called from inside that hook finds
    // nothing to finish and OnOpen does not run twice.
    auto done = [this] {
        tweener = engine::Tween();
        OnOpen();
    };
    switch (type) {
        case OpenAnimType::Position:
            // info cannot be null here: without a WindowInfo the type is None, so Position is only
            // reached through a real one.
            tr->SetLocalPosition(info->defaultPos);
            tweener = engine::Tween::LocalMove(tr, info->openPos, t).SetUpdate(true).OnComplete(done);
            break;
        case OpenAnimType::Scale:
            tr->SetLocalScale(Vec3(0));
            tweener = engine::Tween::Scale(tr, 1.0f, t).SetUpdate(true).OnComplete(done);
            break;
        case OpenAnimType::Alpha:
            if (engine::CanvasGroup* group = canvasGroup.Get()) {
                group->SetAlpha(0);
                tweener = engine::Tween::Fade(group, 1.0f, t).SetUpdate(true).OnComplete(done);
            } else {
                // With no group there is nothing to fade, so the open finishes at once instead of
                // waiting for a completion that would never come.
                OnOpen();
            }
            break;
        case OpenAnimType::ScaleAndAlpha:
            SetAlpha(0);
            tr->SetLocalScale(Vec3(0));
            // Only the scale tween carries the completion. The fade beside it has the same
            // duration, and OnOpen still runs once, even without a canvas group.
            tweener = engine::Tween::Scale(tr, 1.0f, t).SetUpdate(true).OnComplete(done);
            if (engine::CanvasGroup* group = canvasGroup.Get())
                m_alphaTween = engine::Tween::Fade(group, 1.0f, t).SetUpdate(true);
            break;
        case OpenAnimType::Custom:
            OnOpen();
            engine::Log::Error("未实现");
            break;
        case OpenAnimType::None:
        default:
            // Values outside the enumeration open at once like None, so OnOpen is never lost.
            OnOpen();
            break;
    }
}

void BaseWindow::FinishOpenAnim() {
    // A close animation uses the same tweener, but DoClose has cleared hasOpen by then, so this
    // cannot cut a close short and report it as an open.
    if (!hasOpen || !tweener.IsActive()) return;
    StopTween();
    // Killing the tween leaves the window partway, for example at scale 0.4, so the final state is
    // set here before OnOpen sees it.
    ResetWindow();
    OnOpen();
}

void BaseWindow::PlayCloseAnim() {
    StopTween();
    WindowInfo* info = windowInfo();
    const OpenAnimType type = info ? info->closeAnimType : OpenAnimType::None;
    const float t = info ? info->animTime : 0.3f;
    engine::Transform* tr = transform();
    auto done = [this] {
        tweener = engine::Tween();
        OnClose();
    };
    switch (type) {
        case OpenAnimType::Position:
            // Starts from the open position, even if an interrupted open had left the window
            // somewhere else. The scale and alpha cases start from their current values instead.
            tr->SetLocalPosition(info->openPos);
            tweener = engine::Tween::LocalMove(tr, info->defaultPos, t).SetUpdate(true).OnComplete(done);
            break;
        case OpenAnimType::Scale:
            tweener = engine::Tween::Scale(tr, 0.0f, t).SetUpdate(true).OnComplete(done);
            break;
        case OpenAnimType::Alpha:
            if (engine::CanvasGroup* group = canvasGroup.Get())
                tweener = engine::Tween::Fade(group, 0.0f, t).SetUpdate(true).OnComplete(done);
            else
                OnClose();
            break;
        case OpenAnimType::ScaleAndAlpha:
            // As in the open, the scale tween alone decides when OnClose runs.
            tweener = engine::Tween::Scale(tr, 0.0f, t).SetUpdate(true).OnComplete(done);
            if (engine::CanvasGroup* group = canvasGroup.Get())
                m_alphaTween = engine::Tween::Fade(group, 0.0f, t).SetUpdate(true);
            break;
        case OpenAnimType::Custom:
            OnClose();
            engine::Log::Error("未实现");
            break;
        case OpenAnimType::None:
        default:
            OnClose();
            break;
    }
}

void BaseWindow::AddMask() {
    WindowInfo* info = windowInfo();
    if (!info || !info->mask) return;
    if (!mask) {
        auto prefab = LocalAssetMgr::Instance().Load_UIPrefab("WindowMask");
        if (!prefab) return;  // the loader logged it; the window opens without a mask
        engine::GameObject* m = engine::Instantiate(*prefab);
        if (!m) return;
        m->SetLayer(gameObject()->Layer());
        m->SetName("Mask");
        m->transform()->SetParent(transform()->Parent(), false);
        mask = m;
    }
    engine::Transform* m = mask->transform();
    // The mask is kept between opens, so it has to follow if the window has since been moved to
    // another parent.
    if (m->Parent() != transform()->Parent()) m->SetParent(transform()->Parent(), false);
    const int i = transform()->SiblingIndex();
    // The mask takes the window's index and the window asks for the next one: a window at 3 gives
    // 3 to the mask and asks for 4.
    m->SetSiblingIndex(i);
    transform()->SetSiblingIndex(i + 1);
    mask->SetActive(true);
}

void BaseWindow::AddClose() {
    WindowInfo* info = windowInfo();
    if (!info || !info->closeOnEmpty) return;
    // A second call keeps the existing overlay rather than stacking another.
    if (emptyClose) return;
    auto prefab = LocalAssetMgr::Instance().Load_UIPrefab("WindowClose");
    if (!prefab) {  // the loader logged it
        engine::Log::Warning("BaseWindow: " + gameObject()->Name() +
                             " closes on a press beside it through a plain built-in overlay");
        prefab = BuiltInOverlay();
        if (!prefab) return;
    }
    engine::GameObject* overlay = engine::Instantiate(*prefab);
    if (!overlay) return;
    overlay->SetLayer(gameObject()->Layer());
    overlay->SetName("EmptyClose");
    overlay->transform()->SetParent(transform(), false);
    // As first child it lies beneath the window's other content, so controls drawn over it get
    // their presses first.
    overlay->transform()->SetAsFirstSibling();
    emptyClose = overlay;
    if (engine::Button* button = overlay->GetComponent<engine::Button>()) {
        // Leaves the handler added below as the only one. It calls the virtual CloseWindow, so a
        // subclass override also applies to presses beside the window.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { CloseWindow(); });
    }
}
