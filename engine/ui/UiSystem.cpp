/*
 * Finds what a canvas tree draws and where, turns it into screen quads, and routes pointer
 * presses, drags and releases to handler components. Collect is the shared path: it sorts the
 * canvases, and Visit walks each one, placing rectangles and listing graphics from back to front.
 * BuildDrawList reads that list forwards to draw, RaycastAll reads it backwards to find the
 * topmost hit, and Layout runs it for the placement alone. A press fills m_press, which the later
 * drag and release calls read and update until EndPress clears it. The helpers at the end find
 * objects by path and click buttons through the same pointer route.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/UiLayer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"

namespace engine {
namespace {

/// Sibling indices from the scene root down to `t`: compares in hierarchy (drawing) order.
std::vector<int> HierarchyKey(const Transform* t) {
    // Collected from the object up to its root, then reversed. Vectors compare element by element,
    // so a parent {0, 2} sorts before its child {0, 2, 1}, and both before a later sibling {0, 3}.
    std::vector<int> key;
    for (; t; t = t->Parent()) {
        if (t->Parent()) {
            key.push_back(t->SiblingIndex());
        } else {
            const Scene& scene = t->gameObject()->scene();
            int index = 0;
            const auto& roots = scene.SceneRoots();
            auto it = std::find(roots.begin(), roots.end(), t);
            if (it != roots.end()) {
                index = static_cast<int>(it - roots.begin());
            } else {
                // Kept roots are numbered after the scene's own roots: with 3 scene roots, the
                // second kept root gets index 3 + 1 = 4.
                const auto& kept = scene.KeptRoots();
                auto k = std::find(kept.begin(), kept.end(), t);
                index = static_cast<int>(roots.size() + (k - kept.begin()));
            }
            key.push_back(index);
        }
    }
    std::reverse(key.begin(), key.end());
    return key;
}

/// First object at or above `from` with an effective component implementing H.
template <class H>
GameObject* HandlerAbove(GameObject* from) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->Parent()) {
        GameObject* go = t->gameObject();
        // A disabled or dead handler does not stop the search; the walk goes on to the parent, so
        // a press can land on a handler further up.
        for (const auto& c : go->Components())
            if (c->IsAlive() && c->IsEffective() && c->template As<H>()) return go;
    }
    return nullptr;
}

/// Calls `call` on every effective H of `go`; returns whether there was one.
template <class H, class F>
bool Execute(GameObject* go, const char* what, F call) {
    if (!go || !go->IsAlive()) return false;
    // The targets are gathered as refs before any call, because a handler may add or destroy
    // components and so change the list being walked.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->Components())
        if (c->IsAlive() && c->template As<H>()) targets.emplace_back(c.get());
    bool any = false;
    for (auto& ref : targets) {
        Component* c = ref.Get();
        // Checked again just before each call, since an earlier handler in this loop may have
        // destroyed or disabled this one.
        if (!c || !c->IsEffective()) continue;
        // Set before the call, so a handler that throws still counts as having been there.
        any = true;
        try {
            call(*c->template As<H>());
        } catch (const std::exception& ex) {
            Log::Error(std::string("UI: ") + what + " of '" + UiSystem::PathOf(go) +
                       "' failed: " + ex.what());
        } catch (...) {
            Log::Error(std::string("UI: ") + what + " of '" + UiSystem::PathOf(go) + "' failed");
        }
    }
    return any;
}

/// Execute on the first object at or above `from` that has a handler; returns that object.
template <class H, class F>
GameObject* ExecuteAbove(GameObject* from, const char* what, F call) {
    GameObject* go = HandlerAbove<H>(from);
    if (go) Execute<H>(go, what, call);
    return go;
}

}  // namespace

UiSystem::UiSystem() {
    InstallInputHandler();
}

UiSystem::~UiSystem() {
    // The installed callbacks capture this, so they must be gone before the object is.
    Input::SetUiHandler({});
}

UiSystem& UiSystem::Current() {
    Engine& e = Engine::Get();
    if (UiSystem* s = e.GetSystem<UiSystem>()) return *s;
    // Asked for before this system is added, so a tween system made on demand here is registered
    // ahead of this one.
    TweenSystem::Current();
    return *e.AddSystem(std::make_unique<UiSystem>());
}

// Unlike Current, this creates neither the engine nor the system; callers must handle null.
UiSystem* UiSystem::Find() {
    return Engine::Exists() ? Engine::Get().GetSystem<UiSystem>() : nullptr;
}

void UiSystem::InstallInputHandler() {
    UiPointerHandler h;
    h.press = [this](const Vec2& p) { return PointerPress(p); };
    h.drag = [this](const Vec2& p) { PointerDrag(p); };
    h.release = [this](const Vec2& p) { PointerRelease(p); };
    Input::SetUiHandler(std::move(h));
}

// The input module may be made (and reset its handlers) after this system: install again before
// every dispatch. Installing changes no pointer state.
void UiSystem::DispatchPointer() {
    InstallInputHandler();
}

// The layout of the tween step is skipped while nothing it reads has changed since the last one
// (a second layout would place nothing anew): in play only the windows' tweens move the UI.
void UiSystem::AdvanceTweens(float, float) {
    // In this mode the draw list is built here on each call with no check for changes, and
    // SubmitUi then does nothing, so the list is not built twice.
    if (m_fillsHeadless) {
        BuildDrawList(CurrentUiDrawList());
        return;
    }
    Engine& e = Engine::Get();
    auto now = [&] {
        return LayoutInputs{e.scene().UiChanges(), m_changes, e.ScreenWidth(), e.ScreenHeight()};
    };
    // Equal inputs mean the scene's UI change counter, the canvas change counter and both screen
    // sizes are as they were after the last layout.
    if (m_laidOut && *m_laidOut == now()) return;
    Layout();
    m_laidOut = now();  // its own placements included: they are what the next layout would keep
}

// Runs only where the platform draws, in the phase before any system renders.
void UiSystem::SubmitUi() {
    if (!m_fillsHeadless) BuildDrawList(CurrentUiDrawList());
}

void UiSystem::OnSceneLoaded() {
    // The press is dropped without PointerUp or EndDrag calls. Forgetting the last layout inputs
    // forces the next tween step to lay out, even if the new scene's counters happen to match the
    // old ones.
    EndPress();
    m_laidOut.reset();
}

void UiSystem::AddCanvas(Canvas* c) {
    // Counted even when the canvas is already listed, which at worst costs one extra layout.
    ++m_changes;
    if (std::find(m_canvases.begin(), m_canvases.end(), c) == m_canvases.end()) m_canvases.push_back(c);
}

void UiSystem::RemoveCanvas(Canvas* c) {
    ++m_changes;
    std::erase(m_canvases, c);
}

// ---- traversal ----

void UiSystem::Visit(Transform* t, const UiRect& parentRect, const Canvas* group, float alpha, bool blocks,
                     std::vector<Item>& out) {
    GameObject* go = t->gameObject();
    // An inactive object ends the walk here, so its whole subtree is neither placed, drawn nor
    // hit.
    if (!go->IsAlive() || !go->ActiveSelf()) return;
    // One pass over the components: the first canvas and rectangle, the groups in their order on
    // the object, the first enabled graphic. No list is copied on the way (the walk runs no
    // hooks, so nothing here changes while it runs).
    Canvas* canvas = nullptr;
    RectTransform* rt = nullptr;
    Graphic* graphic = nullptr;
    for (const auto& c : go->Components()) {
        if (!c->IsAlive()) continue;
        if (!canvas) canvas = c->As<Canvas>();
        if (!rt) rt = c->As<RectTransform>();
        // The canvas and the rectangle are picked up before this check, so they take part in
        // layout even when disabled; groups and graphics must be enabled.
        if (!c->Enabled()) continue;
        if (const CanvasGroup* g = c->As<CanvasGroup>()) {
            // With an inherited alpha of 0.5, a group of 0.4 gives 0.2, or 0.4 if it ignores its
            // parents. alpha and blocks are by-value parameters, so the change reaches this object
            // and its descendants but not its siblings.
            if (g->IgnoreParentGroups()) {
                alpha = g->Alpha();
                blocks = g->BlocksRaycasts();
            } else {
                alpha *= g->Alpha();
                blocks = blocks && g->BlocksRaycasts();
            }
        }
        if (!graphic) graphic = c->As<Graphic>();  // one graphic per object
    }
    // Collect lists such a canvas separately with its own sorting order. The comparison with group
    // lets the walk enter the canvas it started from.
    if (canvas && canvas != group && canvas->Enabled() && canvas->DrawsAsGroup())
        return;  // drawn as a group of its own
    // Placed before the children are visited, and pushed before them too, which is what puts a
    // parent behind its children in the item list.
    if (rt) rt->ApplyLayoutIn(parentRect, canvas);
    if (graphic) out.push_back({graphic, alpha, blocks && graphic->RaycastTarget()});
    // Rectangles depend on sizes and anchors only, not on where layout placed anything.
    const UiRect rect = RectTransform::RectIn(parentRect, rt, canvas);
    const std::vector<Transform*>& children = t->Children();
    for (size_t i = 0; i < children.size(); ++i)
        Visit(children[i], rect, group, alpha, blocks, out);
}

void UiSystem::Collect(std::vector<Item>& out) {
    out.clear();
    struct Group {
        Canvas* canvas;
        int order;
        std::vector<int> key;
    };
    std::vector<Group> groups;
    for (Canvas* c : m_canvases) {
        if (!c->IsAlive() || !c->IsEffective() || !c->DrawsAsGroup()) continue;
        groups.push_back({c, c->SortingOrder(), HierarchyKey(c->transform())});
    }
    // Sorting order decides first and hierarchy position breaks ties: (order 0, key {2}), (order
    // 1, key {0}), (order 0, key {1, 3}) come out as {1, 3}, {2}, {0}.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return a.order != b.order ? a.order < b.order : a.key < b.key;
    });
    for (const Group& g : groups) {
        // A root canvas is placed first, because the rectangles below it are worked out from it.
        if (g.canvas->IsRootCanvas()) g.canvas->PlaceOnScreen();
        // Taken from the parent, since Visit applies the canvas's own groups itself; starting at
        // the canvas would count them twice. This is how a nested canvas still fades with the
        // groups above it.
        const CanvasGroup::Effect above = CanvasGroup::EffectAt(g.canvas->transform()->Parent());
        Visit(g.canvas->transform(), RectTransform::ParentRectOf(g.canvas->transform()), g.canvas,
              above.alpha, above.blocksRaycasts, out);
    }
}

void UiSystem::Layout() {
    // The list is thrown away; the placement done by Visit is the result wanted.
    std::vector<Item> items;
    Collect(items);
}

// ---- drawing ----

void UiSystem::BuildDrawList(UiDrawList& out) {
    // The Populate calls below must fall between this call and FlushAll.
    Font::BeginFrameAll();
    std::vector<Item> items;
    Collect(items);
    out.Clear();
    for (const Item& item : items) {
        Graphic* g = item.graphic;
        const Mat4& m = g->transform()->LocalToWorld();
        // The first two matrix columns are the local x and y axes in screen space. pixelScale is
        // the length of the y axis, so a graphic scaled by 2 is told that one local unit covers 2
        // pixels.
        const Vec3 ax(m[0]), ay(m[1]);
        UiMeshContext ctx;
        ctx.pixelScale = glm::length(ay);
        if (ctx.pixelScale <= 0 || glm::length(ax) <= 0) continue;  // scaled to nothing
        m_scratch.clear();
        m_effects.clear();
        try {
            g->Populate(m_scratch, ctx);
            for (const Shadow* s : g->gameObject()->GetComponents<Shadow>())
                if (s->Enabled()) s->ModifyMesh(m_scratch, m_effects);
        } catch (const std::exception& ex) {
            Log::Error("UI: drawing '" + PathOf(g->gameObject()) + "' failed: " + ex.what());
            // Nothing of this graphic is drawn, not even the quads made before the failure, as
            // both buffers are cleared for the next item.
            continue;
        }
        const Color tint = g->Tint();
        // Axis-aligned (possibly mirrored) transforms map rectangles to rectangles exactly;
        // others are drawn as the bounding box of their corners.
        const bool aligned = std::fabs(ax.y) < 1e-6f && std::fabs(ay.x) < 1e-6f;
        auto emit = [&](const UiQuad& local) {
            UiQuad q = local;
            // Quad alpha, tint alpha and group alpha multiply: 0.8 * 0.5 * 0.5 = 0.2. A quad that
            // ends at zero or less is left out.
            q.color = Color(local.color.r * tint.r, local.color.g * tint.g, local.color.b * tint.b,
                            local.color.a * tint.a * item.alpha);
            if (q.color.a <= 0) return;
            const Vec2 p0(m * Vec4(local.min, 0, 1)), p1(m * Vec4(local.max, 0, 1));
            if (aligned) {
                q.min = glm::min(p0, p1);
                q.max = glm::max(p0, p1);
                // Mirroring swaps the corners, so the texture coordinates swap with them. Local x
                // from 0 to 10 under a scale of -1 gives p0.x = 0 and p1.x = -10; the quad becomes
                // -10 to 0, and exchanging uvMin.x and uvMax.x keeps the picture mirrored.
                if (p0.x > p1.x) std::swap(q.uvMin.x, q.uvMax.x);
                if (p0.y > p1.y) std::swap(q.uvMin.y, q.uvMax.y);
            } else {
                // All four corners are needed here: a square of side 10 turned by 45 degrees gets
                // a box about 14.1 wide, while two opposite corners alone would give a box with no
                // width.
                const Vec2 p2(m * Vec4(local.min.x, local.max.y, 0, 1)),
                    p3(m * Vec4(local.max.x, local.min.y, 0, 1));
                q.min = glm::min(glm::min(p0, p1), glm::min(p2, p3));
                q.max = glm::max(glm::max(p0, p1), glm::max(p2, p3));
            }
            if (q.max.x <= q.min.x || q.max.y <= q.min.y) return;
            out.quads.push_back(q);
        };
        // Effects are emitted first so that they lie behind the graphic that casts them.
        for (const UiQuad& q : m_effects)
            emit(q);
        for (const UiQuad& q : m_scratch)
            emit(q);
    }
    Font::FlushAll();
}

// ---- hit testing ----

std::vector<Graphic*> UiSystem::RaycastAll(const Vec2& screen) {
    std::vector<Item> items;
    // Collect lays out as well, so hits are tested against current positions and not those of the
    // last drawn frame.
    Collect(items);
    std::vector<Graphic*> hits;
    // Last drawn is topmost, so walking backwards puts the front element first in the result.
    // Group alpha plays no part in this loop.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->raycast) continue;
        Vec2 local;
        if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(it->graphic->rectTransform(), screen,
                                                                      nullptr, local))
            continue;
        // A point that cannot be mapped to finite local coordinates counts as a miss.
        if (std::isfinite(local.x) && std::isfinite(local.y) && it->graphic->HitTest(local))
            hits.push_back(it->graphic);
    }
    return hits;
}

GameObject* UiSystem::ElementAt(const Vec2& screen) {
    const std::vector<Graphic*> hits = RaycastAll(screen);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

// ---- pointer routing ----

void UiSystem::EndPress() {
    m_press = Press{};
}

bool UiSystem::PointerPress(const Vec2& screen) {
    // The old press is finished at its last known position, so its handlers get their PointerUp,
    // and possibly a click, before the new press starts.
    if (m_press.active) PointerRelease(m_press.data.position);  // a press without its release
    GameObject* hit = ElementAt(screen);
    if (!hit) return false;
    Press& p = m_press;
    p = Press{};
    p.active = true;
    PointerEventData& d = p.data;
    d.position = d.pressPosition = screen;
    d.pressEventCamera = nullptr;  // screen-overlay canvases only
    d.pointerCurrentRaycast = d.pointerPressRaycast = hit;
    d.eligibleForClick = true;
    p.pressHit = hit;
    // The event goes to the nearest ancestor that handles it, so pressing a label inside a button
    // reaches the button.
    GameObject* target = ExecuteAbove<PointerDownHandler>(hit, "PointerDown",
                                                          [&](PointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not PointerDown still becomes the press target, without
    // which its click could not be matched on release.
    if (!target) target = HandlerAbove<PointerClickHandler>(hit);
    p.pressTarget = target;
    d.pointerPress = target;
    GameObject* drag = HandlerAbove<DragHandler>(hit);
    // Remembered now but not yet dragging; BeginDrag waits until the pointer has moved far enough.
    p.dragTarget = drag;
    d.pointerDrag = drag;
    if (drag)
        Execute<InitializePotentialDragHandler>(
            drag, "InitializePotentialDrag",
            [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
    // The press counts as taken once it hits a graphic that blocks raycasts, even if no handler
    // was found.
    return true;
}

void UiSystem::PointerDrag(const Vec2& screen) {
    Press& p = m_press;
    if (!p.active) return;
    PointerEventData& d = p.data;
    // Must come before the position is overwritten: going from (10, 10) to (13, 14) gives a delta
    // of (3, 4).
    d.delta = screen - d.position;
    d.position = screen;
    d.pointerCurrentRaycast = ElementAt(screen);
    // The targets are read from their refs again on each move, since a handler may have destroyed
    // them since the last one.
    d.pointerPress = p.pressTarget.Get();
    GameObject* drag = p.dragTarget.Get();
    d.pointerDrag = drag;
    if (!drag) return;
    // Measured from where the press began, not from the previous move, so many small steps add up
    // to a drag. The move that crosses the threshold sends BeginDrag and then Drag in the same
    // call.
    if (!d.dragging && glm::distance(screen, d.pressPosition) >= kDragThreshold) {
        Execute<BeginDragHandler>(drag, "BeginDrag", [&](BeginDragHandler& h) { h.OnBeginDrag(d); });
        // Set after BeginDrag, so those handlers still see dragging as false.
        d.dragging = true;
        // A drag taken by another object than the press ends the press: no click will follow.
        if (GameObject* press = p.pressTarget.Get(); press && press != drag) {
            Execute<PointerUpHandler>(press, "PointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            // Clearing the target also keeps the release from sending a second PointerUp. When the
            // drag and press targets are the same object this block is skipped, and a click can
            // still follow the drag.
            p.pressTarget.Reset();
            d.pointerPress = nullptr;
        }
    }
    if (d.dragging) Execute<DragHandler>(drag, "Drag", [&](DragHandler& h) { h.OnDrag(d); });
}

void UiSystem::PointerRelease(const Vec2& screen) {
    Press& p = m_press;
    if (!p.active) return;
    // Cleared before any handler runs, so a handler that causes another release returns at once
    // instead of repeating these events.
    p.active = false;
    PointerEventData& d = p.data;
    d.delta = screen - d.position;
    d.position = screen;
    GameObject* over = ElementAt(screen);
    d.pointerCurrentRaycast = over;
    GameObject* press = p.pressTarget.Get();
    GameObject* drag = p.dragTarget.Get();
    d.pointerPress = press;
    d.pointerDrag = drag;
    if (press) Execute<PointerUpHandler>(press, "PointerUp", [&](PointerUpHandler& h) { h.OnPointerUp(d); });
    // A click needs the nearest click handler under the release point to be the press target
    // itself. Pressing a button's label and releasing on its icon clicks; sliding off the button
    // does not.
    if (press && d.eligibleForClick && over && HandlerAbove<PointerClickHandler>(over) == press)
        Execute<PointerClickHandler>(press, "PointerClick",
                                     [&](PointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging) {
        // Drop comes before EndDrag, and the drag target is read again afterwards because a drop
        // handler may destroy it.
        if (over) ExecuteAbove<DropHandler>(over, "Drop", [&](DropHandler& h) { h.OnDrop(d); });
        if (GameObject* dr = p.dragTarget.Get())
            Execute<EndDragHandler>(dr, "EndDrag", [&](EndDragHandler& h) { h.OnEndDrag(d); });
    }
    EndPress();
}

bool UiSystem::ClickAt(const Vec2& screen) {
    // If no element takes the press, no release is sent.
    const bool taken = PointerPress(screen);
    if (taken) PointerRelease(screen);
    return taken;
}

// ---- helpers ----

std::string UiSystem::PathOf(const GameObject* go) {
    if (!go) return "(none)";
    std::vector<std::string> names;
    // Names are gathered from the object up to its root and joined in reverse, giving for example
    // "Canvas/Panel/Ok".
    for (const Transform* t = go->transform(); t; t = t->Parent())
        names.push_back(t->gameObject()->Name());
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        out += (out.empty() ? "" : "/") + *it;
    return out;
}

GameObject* UiSystem::FindObject(const std::string& pathIn) {
    std::string path = pathIn;
    while (!path.empty() && path.front() == '/')
        path.erase(path.begin());
    if (path.empty() || !Engine::Exists()) return nullptr;
    // "/Canvas/Menu/Play" loses its leading slash and splits into first "Canvas" and rest
    // "Menu/Play"; a path without a slash leaves rest empty and means the object itself.
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    Scene& scene = Engine::Get().scene();
    auto resolve = [&](GameObject* start) -> GameObject* {
        if (!start) return nullptr;
        if (rest.empty()) return start;
        Transform* t = start->transform()->Find(rest);
        return t ? t->gameObject() : nullptr;
    };
    // Several roots may share a name, so a root where the rest of the path does not resolve is
    // passed over and the next one is tried.
    for (GameObject* root : scene.Roots())
        if (root->Name() == first)
            if (GameObject* found = resolve(root)) return found;
    // With no matching root, the first name is looked up in the scene by name, so a path may start
    // below a root.
    return resolve(scene.FindByName(first));
}

Vec2 UiSystem::ScreenCenterOf(const GameObject* go) {
    if (!go) return Vec2(0);
    // Laid out first so the rectangle is current. Without a UI system the stored placement is used
    // as it is, and an object with no RectTransform gives its position.
    if (UiSystem* ui = Find()) ui->Layout();
    if (const RectTransform* rt = go->GetComponent<RectTransform>()) return rt->WorldRect().Center();
    return Vec2(go->transform()->Position());
}

bool UiSystem::ClickButton(const std::string& path) {
    GameObject* go = FindObject(path);
    if (!go) {
        Log::Warning("UI: no object at \"" + path + "\" to click");
        return false;
    }
    Button* button = go->GetComponent<Button>();
    if (!button) {
        Log::Warning("UI: \"" + path + "\" has no button to click");
        return false;
    }
    if (!button->IsEffective()) {
        Log::Warning("UI: button \"" + path + "\" is not active");
        return false;
    }
    if (!button->IsInteractable()) {
        Log::Warning("UI: button \"" + path + "\" is not interactable");
        return false;
    }
    // The click goes through normal hit testing at the button's centre, so an element covering
    // that point takes it and the button does not.
    const Vec2 at = ScreenCenterOf(go);
    const int before = button->ClickCount();
    GameObject* top = ElementAt(at);
    ClickAt(at);
    // Success is judged by the button's own click counter, because ClickAt also returns true when
    // another element took the press.
    if (button->ClickCount() > before) return true;
    std::ostringstream msg;
    msg << "UI: button \"" << path << "\" did not get the click at (" << at.x << ", " << at.y
        << "): the element there is '" << PathOf(top) << "'";
    Log::Warning(msg.str());
    return false;
}

}  // namespace engine
