// Carries out the actions of a script that take no time (pointer events, button presses, dumps,
// text checks, screen and focus changes) on the running game, the way the platform and a player would: a
// pointer event is fed to the engine's input exactly as the desktop backend feeds it, a button
// press goes through the UI's pointer routing. Nothing is set on the game directly.
// Every action carried out is passed to the observer (if any) with its points turned into
// pixels, so that what was done can be written down and replayed exactly.
#pragma once

#include <functional>
#include <string>

#include "tooling/automation/Script.h"

class ActionExecutor {
public:
    /// Called after each action was carried out: the action as pixels, and the frame it went to.
    using Observer = std::function<void(const ScriptAction& done, int frame)>;

    void SetObserver(Observer observer) { m_observer = std::move(observer); }

    /// Carries out `a` (a pointer event, click, dump, hash, screen or focus action) before the
    /// next frame. False with `error` when it cannot be done (no camera or knife for a point, a
    /// button that does not take the press, a dump file that cannot be written).
    bool Execute(const ScriptAction& a, std::string& error);

    /// The pixel for a point of `a` (screen, world or knife form). False with `error` when the
    /// point cannot be seen (no main camera; no player for a knife point).
    static bool ResolvePoint(const ScriptAction& a, engine::Vec2& pixels, std::string& error);
    /// The pixel whose pointer pulls the knife to `target` (a world point at the knife's height):
    /// the inverse of how the aiming knife follows the pointer.
    static bool PixelForKnifeAt(const engine::Vec3& target, engine::Vec2& pixels);
    /// A pixel over the knife's cutting collider that no window element covers: a press there
    /// takes up the knife. False when there is none (no knife, no camera, covered).
    static bool PixelOnKnife(engine::Vec2& pixels);

    /// Whether the button at `path` would take a press now: present, active, interactable and
    /// the topmost element at its centre. Changes nothing and logs nothing.
    static bool ButtonReady(const std::string& path);

    /// The frame an action carried out now goes to.
    static int NextFrame();

private:
    Observer m_observer;
};
