/*
 * Carries out one script action at a time: it turns symbolic points into pixels, feeds input or
 * presses a button, or reports, compares or changes state. Execute is the centre, with
 * ResolvePoint and the two pixel searches serving its pointer actions. On success the observer
 * gets a copy of the action in replayable form, stamped with its frame and with points reduced to
 * pixels. On failure the reason goes into the error text and the observer is not called.
 */
#include "tooling/probes/ActionExecutor.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "play/knife/KnifeItemView.h"
#include "play/knife/KnifeMgr.h"
#include "play/level/PlayerItemView.h"
#include "play/level/PlayerMgr.h"
#include "tooling/probes/GameProbe.h"

// Actions are counted towards the frame about to run: with a frame count of 41, they belong to
// frame 42.
int ActionExecutor::NextFrame() {
    return static_cast<int>(engine::Time::FrameCount()) + 1;
}

bool ActionExecutor::PixelForKnifeAt(const engine::Vec3& target, engine::Vec2& pixels) {
    const engine::Camera* cam = engine::Camera::Main();
    if (!cam || !cam->transform()) return false;
    // The aiming knife stays under the pointer, on the level plane through the knife: the pixel
    // that covers the target holds the knife there.
    const engine::Vec3 s = cam->WorldToScreenPoint(target);
    // A depth of zero or less is not in front of the camera, and its projection would give a
    // misleading pixel. The output is written only on success.
    if (s.z <= 0) return false;
    pixels = engine::Vec2(s.x, s.y);
    return true;
}

bool ActionExecutor::ResolvePoint(const ScriptAction& a, engine::Vec2& pixels, std::string& error) {
    switch (a.point) {
        case PointKind::Screen:
            // Taken as given, with no test against the screen size; the third component is
            // ignored.
            pixels = engine::Vec2(a.v.x, a.v.y);
            return true;
        case PointKind::World: {
            const engine::Camera* cam = engine::Camera::Main();
            if (!cam) {
                error = "no main camera to see a world point through";
                return false;
            }
            const engine::Vec3 s = cam->WorldToScreenPoint(a.v);
            if (s.z <= 0) {
                error = "the world point is behind the main camera";
                return false;
            }
            pixels = engine::Vec2(s.x, s.y);
            return true;
        }
        case PointKind::Knife:
            if (!PixelOnKnife(pixels)) {
                error = "no pixel on screen presses the knife";
                return false;
            }
            return true;
        case PointKind::Pull: {
            const PlayerItemView* p = PlayerMgr::Instance().ItemView();
            // The pull is measured from the place where knives are created and not from where the
            // knife is now, so repeating the same pull during a drag aims at the same spot instead
            // of adding up.
            const engine::Transform* rest = p ? p->KnifeCreatePos() : nullptr;
            if (!rest) {
                error = "no player (and so no knife) to aim with";
                return false;
            }
            // The pull's y is dropped to keep the rest height: from a rest at (0, 0.2, 5), a pull
            // of x 1 and z -3 aims at (1, 0.2, 2).
            if (!PixelForKnifeAt(rest->Position() + engine::Vec3(a.v.x, 0, a.v.z), pixels)) {
                error = "no main camera that sees the knife";
                return false;
            }
            return true;
        }
    }
    return false;
}

// Looks for a pixel where a press would really reach the knife, since its centre may be covered by
// a window element or another collider. The output is left untouched if none is found.
bool ActionExecutor::PixelOnKnife(engine::Vec2& out) {
    const KnifeItemView* knife = KnifeMgr::Instance().ItemView();
    const engine::Camera* cam = engine::Camera::Main();
    if (!knife || !knife->ItemGO() || !knife->slicer() || !cam) return false;
    engine::UiSystem* ui = engine::UiSystem::Find();
    // The same test as a press: the topmost window element takes it, else the first collider
    // on the camera's ray. Against the world as the last physics step left it, which is what the
    // press (dispatched after the frame's steps) meets: a pick that brought the world up to date
    // here would change the steps to come, and a replay of what was done, which presses by
    // pixels, would then play out differently. (The ray first: it is the cheaper test.)
    auto takesKnife = [&](const engine::Vec2& px) {
        const engine::Ray ray = cam->ScreenPointToRay(px);
        engine::Collider* hit = engine::Physics::PickObjectAsStepped(ray.origin, ray.direction, 1000.0f);
        // The hit must be the slicer object itself; a collider on another part of the knife does
        // not count. With no UI system, the ray alone decides.
        return hit && hit->gameObject() == knife->slicer() && !(ui && ui->ElementAt(px));
    };
    const engine::Vec3 s = cam->WorldToScreenPoint(knife->slicer()->transform()->Position());
    if (s.z <= 0) return false;
    // The added half puts the candidate at the middle of a pixel: 100.3 becomes 100.5.
    const engine::Vec2 centre(std::round(s.x) + 0.5f, std::round(s.y) + 0.5f);
    // Tries the centre, then rings of eight directions from 4 to 40 pixels out, at most 81
    // candidates, so the smallest ring that works wins. At radius 8 the first diagonal is 5.66
    // each way, rounded to 6, which keeps candidates on pixel middles.
    for (int r = 0; r <= 40; r += 4) {
        const int n = r == 0 ? 1 : 8;
        for (int k = 0; k < n; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            const engine::Vec2 px = centre + engine::Vec2(std::round(std::cos(a) * static_cast<float>(r)),
                                                          std::round(std::sin(a) * static_cast<float>(r)));
            if (takesKnife(px)) {
                out = px;
                return true;
            }
        }
    }
    return false;
}

// Asks whether a press at the button's centre would reach it, without pressing. Any missing piece
// counts as not ready.
bool ActionExecutor::ButtonReady(const std::string& path) {
    engine::GameObject* go = engine::UiSystem::FindObject(path);
    if (!go || !go->ActiveInHierarchy()) return false;
    const engine::Button* button = go->GetComponent<engine::Button>();
    if (!button || !button->IsEffective() || !button->IsInteractable()) return false;
    engine::UiSystem* ui = engine::UiSystem::Find();
    if (!ui) return false;
    const engine::GameObject* top = ui->ElementAt(engine::UiSystem::ScreenCenterOf(go));
    // The topmost element may be the button or something inside it, such as its label; anything
    // else means that the button is covered.
    return top && (top == go || top->transform()->IsChildOf(go->transform()));
}

bool ActionExecutor::Execute(const ScriptAction& a, std::string& error) {
    ScriptAction done = a;
    const int frame = NextFrame();
    done.atFrame = frame;
    switch (a.kind) {
        case ActionKind::Down:
        case ActionKind::Move:
        case ActionKind::Up: {
            engine::Vec2 px;
            // Resolved before anything is fed, so a failed point leaves the input untouched.
            if (!ResolvePoint(a, px, error)) return false;
            if (a.kind == ActionKind::Down)
                engine::Input::FeedPointerDown(px);
            else if (a.kind == ActionKind::Move)
                engine::Input::FeedPointerMove(px);
            else
                engine::Input::FeedPointerUp(px);
            // The action is recorded by its pixel, so a replay does not have to find the knife or
            // project through the camera again.
            done.point = PointKind::Screen;
            done.v = engine::Vec3(px.x, px.y, 0);
            break;
        }
        case ActionKind::Click: {
            engine::UiSystem* ui = engine::UiSystem::Find();
            if (!ui || !ui->ClickButton(a.text)) {
                error = "the button \"" + a.text + "\" did not take the press (see the log)";
                return false;
            }
            break;
        }
        case ActionKind::Dump: {
            const std::string text = GameProbe::State().dump();
            // An empty file name sends the state to standard output, flushed at once so that it is
            // not held back in the buffer.
            if (a.text.empty()) {
                std::printf("%s\n", text.c_str());
                std::fflush(stdout);
            } else {
                std::ofstream out(a.text, std::ios::trunc);
                out << text << '\n';
                // Testing after the write also catches a failed open, because a stream that did
                // not open ignores what is written to it.
                if (!out) {
                    error = "cannot write the state to \"" + a.text + "\"";
                    return false;
                }
            }
            break;
        }
        case ActionKind::ExpectText: {
            std::string shown;
            if (!GameProbe::TextAt(a.text, shown, error)) return false;
            // Only the expected side is put through CollapseSpaces here; the message quotes it as
            // the script has it.
            if (shown != GameProbe::CollapseSpaces(a.expected)) {
                error = "\"" + a.text + "\" reads \"" + shown + "\", not \"" + a.expected + "\"";
                return false;
            }
            break;
        }
        case ActionKind::Hash:
            // The hash describes the state left by the last counted frame, so it is labelled one
            // below the frame the action belongs to.
            std::printf("hash %d %s\n", frame - 1, GameProbe::HashText(GameProbe::StateHash()).c_str());
            std::fflush(stdout);
            break;
        case ActionKind::Screen:
            // The engine is only fetched once it is known to exist, so a script run without one
            // gets an error message.
            if (!engine::Engine::Exists()) {
                error = "no engine";
                return false;
            }
            engine::Engine::Get().SetScreenSize(a.count, a.count2);
            break;
        case ActionKind::Focus:
            if (!engine::Engine::Exists()) {
                error = "no engine";
                return false;
            }
            engine::Engine::Get().ReportFocus(a.gained);
            break;
        // These concern when to go on and have no immediate effect, so the caller must deal with
        // them before reaching this method.
        case ActionKind::At:
        case ActionKind::Wait:
        case ActionKind::Until:
            error = "not an instant action";
            return false;
    }
    if (m_observer) m_observer(done, frame);
    return true;
}
