// The UI system: lays out every canvas, fills the UI draw list each frame, finds what is under a
// screen point, and routes pointer presses, drags and releases to UI elements.
//
// Frame: at the tween step (after the tweens of the frame) it lays out all canvases, unless nothing the
// layout reads changed since its last (Scene::UiChanges); at the UI
// submit step, which only runs where the platform draws and comes before rendering, it refills
// CurrentUiDrawList() (engine/render/UiLayer.h) with the quads of every graphic, laying out their texts on
// the way. Headless runs draw nothing, so they lay out rectangles (hit testing and game code read them) but
// build no draw list and lay out no text, unless asked to (SetFillsDrawListHeadless). At the pointer step the
// input module calls its pointer handler (installed with Input::SetUiHandler): a press over an element that
// takes pointer input (an effective graphic with raycastTarget, not under a canvas group that lets rays
// through) is taken by the UI, so the 3D scene behind it never sees it; see PointerEvents.h for who receives
// which event. Hit testing uses the same layout and order as drawing: the topmost (last drawn) element wins.
// Screen points are pixels from the bottom left, as everywhere in the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class Graphic;
class GameObject;
class Transform;

class UiSystem final : public FrameSystem {
public:
    UiSystem();
    ~UiSystem() override;

    /// The UI system of the current Engine, added on first use (after the tween system, which
    /// is added too if missing, so the draw list shows this frame's tweens).
    static UiSystem& Current();
    /// The UI system of the current Engine, or nullptr when there is none (or no Engine).
    static UiSystem* Find();

    void DispatchPointer() override;
    void AdvanceTweens(float scaledDelta, float unscaledDelta) override;
    void SubmitUi() override;
    void OnSceneLoaded() override;

    /// Whether the draw list is filled at every frame's tween step, on platforms that draw
    /// nothing as well (tests and tools that read the picture headless). Off by default.
    void SetFillsDrawListHeadless(bool on) { m_fillsHeadless = on; }

    // ---- layout and drawing ----
    /// Places every UI element by its anchors (parents first).
    void Layout();
    /// Lays out and fills `out` with this frame's quads in draw order.
    void BuildDrawList(UiDrawList& out);

    // ---- hit testing ----
    /// The graphics a press at `screen` would hit, topmost first.
    std::vector<Graphic*> RaycastAll(const Vec2& screen);
    /// The object of the topmost graphic at `screen`, or nullptr.
    GameObject* ElementAt(const Vec2& screen);
    bool IsPointerOverUi(const Vec2& screen) { return ElementAt(screen) != nullptr; }

    // ---- pointer input (what Input delivers; scripts may call them directly) ----
    /// A press; true when the UI took it.
    bool PointerPress(const Vec2& screen);
    void PointerDrag(const Vec2& screen);
    void PointerRelease(const Vec2& screen);
    /// Press and release at one point; true when the UI took the press.
    bool ClickAt(const Vec2& screen);
    bool HoldsPress() const { return m_press.active; }

    // ---- helpers for scripts and tests ----
    /// The object at a path of names: the first part names any object of the scene (roots are
    /// searched first), the rest are children ("Win_MainWindow/Root/btnStart").
    static GameObject* FindObject(const std::string& path);
    /// Screen point at the centre of an element's rectangle.
    static Vec2 ScreenCenterOf(const GameObject* go);
    /// Presses and releases the centre of the button at `path` through the UI's pointer routing,
    /// as a player would. True when that button's click ran; otherwise a warning says why (not
    /// found, inactive, not interactable, covered by another element).
    bool ClickButton(const std::string& path);
    /// "Root/child/grandchild" of an object, for messages.
    static std::string PathOf(const GameObject* go);

    // ---- canvases (called by Canvas) ----
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);

private:
    struct Item {
        Graphic* graphic;
        float alpha;
        bool raycast;
    };
    /// Every drawable graphic in draw order (and lays them out on the way).
    void Collect(std::vector<Item>& out);
    /// `parentRect`: the rectangle `t` lays out against (RectTransform::ParentRectOf).
    void Visit(Transform* t, const UiRect& parentRect, const Canvas* group, float alpha, bool blocks,
               std::vector<Item>& out);
    void InstallInputHandler();
    void EndPress();

    struct Press {
        bool active = false;
        PointerEventData data;
        Ref<GameObject> pressTarget, dragTarget, pressHit;
    };

    // What the last layout of the tween step saw (see AdvanceTweens).
    struct LayoutInputs {
        uint64_t sceneChanges;
        uint64_t canvasChanges;
        int screenWidth, screenHeight;
        bool operator==(const LayoutInputs&) const = default;
    };
    std::optional<LayoutInputs> m_laidOut;
    uint64_t m_changes = 0;  // canvases added or removed

    std::vector<Canvas*> m_canvases;
    Press m_press;
    std::vector<UiQuad> m_scratch, m_effects;
    bool m_fillsHeadless = false;
};

}  // namespace engine
