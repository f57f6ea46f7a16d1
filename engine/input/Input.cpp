/*
 * Queues pointer events as they are fed and routes them in order when Dispatch runs. A press is
 * offered to the UI first, then to the world picker, and whoever takes it is remembered as owner.
 * Drags go to a UI owner only, and the release goes to the owner whatever lies under the pointer
 * by then. All of this state lives in one InputState held by the engine.
 */
#include "engine/input/Input.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

enum class Kind : int32_t { Down, Move, Up };
struct PointerEvent {
    Kind kind;
    Vec2 position;
};
enum class Owner : int32_t { None, Ui, World };

struct InputState {
    PointerState pointer;
    std::vector<PointerEvent> queue;
    UiPointerHandler ui;
    std::function<GameObject*(const Vec2&)> worldPicker;
    Owner owner = Owner::None;
    bool dispatchedDown = false;  // the down state as the dispatch saw it
    // Held as a Ref because the object may die between press and release.
    Ref<GameObject> pressed;
};

InputState& S() {
    return Engine::Get().RunState<InputState>();
}

void CallOnObject(GameObject* go, bool down) {
    // A handler may add or remove components: walk a snapshot, skip what died meanwhile.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->Components())
        targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.Get();
        // Checked just before each call, so a component that an earlier handler disabled is
        // skipped.
        if (!c || !c->Enabled()) continue;
        if (down)
            RunHookSafely(c, "OnMouseDown", [](Component* x) { x->OnMouseDown(); });
        else
            RunHookSafely(c, "OnMouseUp", [](Component* x) { x->OnMouseUp(); });
    }
}

// Keeps an exception in one handler from ending the dispatch of the remaining events. It returns
// false after a throw, and whatever the callable had set by then stays.
template <class Fn, class... Args>
bool CallSafely(const char* what, const Fn& fn, Args&&... args) {
    try {
        fn(std::forward<Args>(args)...);
        return true;
    } catch (const std::exception& ex) {
        Log::Error(std::string("INPUT: ") + what + " failed: " + ex.what());
    } catch (...) {
        Log::Error(std::string("INPUT: ") + what + " failed");
    }
    return false;
}

void HandleDown(InputState& s, const Vec2& p) {
    if (s.dispatchedDown) return;  // already held: a second press without a release is noise
    s.dispatchedDown = true;
    s.pointer.down = true;
    s.pointer.pressedThisFrame = true;
    s.owner = Owner::None;
    s.pressed.Reset();
    if (s.ui.press) {
        bool taken = false;
        // If the UI handler throws, taken stays false and the press goes on to the world picker.
        CallSafely("UI press", [&] { taken = s.ui.press(p); });
        if (taken) {
            s.owner = Owner::Ui;
            return;
        }
    }
    if (s.worldPicker) {
        GameObject* go = nullptr;
        CallSafely("world picker", [&] { go = s.worldPicker(p); });
        if (go && go->IsAlive()) {
            // Owner and object are set before the hooks run, so PressedObject() already answers
            // inside OnMouseDown.
            s.owner = Owner::World;
            s.pressed = go;
            CallOnObject(go, true);
        }
    }
}

void HandleUp(InputState& s, const Vec2& p) {
    if (!s.dispatchedDown) return;
    s.dispatchedDown = false;
    s.pointer.down = false;
    s.pointer.releasedThisFrame = true;
    // The press is cleared before the receiver is called, so inside a release handler
    // UiHoldsPress() is false and PressedObject() is null.
    const Owner owner = s.owner;
    s.owner = Owner::None;
    if (owner == Owner::Ui && s.ui.release) {
        CallSafely("UI release", [&] { s.ui.release(p); });
    } else if (owner == Owner::World) {
        GameObject* go = s.pressed.Get();
        s.pressed.Reset();
        if (go) CallOnObject(go, false);
    }
}

}  // namespace

const PointerState& Input::Pointer() {
    return S().pointer;
}

void Input::FeedPointerMove(const Vec2& screen) {
    // The position changes at once, while the down state and the frame flags wait for Dispatch.
    S().pointer.position = screen;
    S().queue.push_back({Kind::Move, screen});
}

void Input::FeedPointerDown(const Vec2& screen) {
    S().pointer.position = screen;
    S().queue.push_back({Kind::Down, screen});
}

void Input::FeedPointerUp(const Vec2& screen) {
    S().pointer.position = screen;
    S().queue.push_back({Kind::Up, screen});
}

void Input::SetUiHandler(UiPointerHandler handler) {
    S().ui = std::move(handler);
}

void Input::SetWorldPicker(std::function<GameObject*(const Vec2& screen)> picker) {
    S().worldPicker = std::move(picker);
}

void Input::Dispatch() {
    InputState& s = S();
    // Cleared only here, so a press and a release fed in the same frame leave both flags true with
    // down false.
    s.pointer.pressedThisFrame = false;
    s.pointer.releasedThisFrame = false;
    // Handlers may feed new events; those wait for the next frame.
    std::vector<PointerEvent> events;
    events.swap(s.queue);
    for (const PointerEvent& e : events) {
        switch (e.kind) {
            case Kind::Down:
                HandleDown(s, e.position);
                break;
            case Kind::Up:
                HandleUp(s, e.position);
                break;
            case Kind::Move:
                // The owner is tested per event: a move queued after the release in the same batch
                // no longer drags.
                if (s.owner == Owner::Ui && s.ui.drag) CallSafely("UI drag", [&] { s.ui.drag(e.position); });
                break;
        }
    }
    // Report the position where the pointer is now, also when an event handler looked at it.
    if (!events.empty()) s.pointer.position = events.back().position;
}

GameObject* Input::PressedObject() {
    return S().owner == Owner::World ? S().pressed.Get() : nullptr;
}

bool Input::UiHoldsPress() {
    return S().owner == Owner::Ui;
}

// Queued events stay. With dispatchedDown false, HandleUp drops the late release and HandleDown
// accepts the next press.
void Input::ForgetPress() {
    InputState& s = S();
    s.dispatchedDown = false;
    s.pointer.down = false;
    s.owner = Owner::None;
    s.pressed.Reset();
}

}  // namespace engine
