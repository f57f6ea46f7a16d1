// The physics settings: layer names by index, gravity, and the layer collision table that says
// which layer pairs meet at all (trigger contacts and physical contacts alike). They come from a
// settings file (assets/settings/physics.json) and apply to every physics world.
//
// File format (JSON object):
//   "gravity":    [x, y, z]                      units per second squared
//   "layers":     { "8": "Wall", ... }           index (0..31) -> name, defined with Layers::Define
//   "collisions": { "KnifeBody": ["Fruit", ...], "Dot": [], "Default": "*" }
//   "solverIterations": 10                         contact solver passes a step (1..100)
//   "sleepAfter": 2                                seconds slow before a simulated body sleeps
// A layer with a row meets exactly the layers its row lists ("*" stands for every layer); a layer
// without a row meets every layer. A pair meets only when both of its layers agree, so the table
// is always symmetric and a restrictive row wins over a "*".
// Promises: a missing or malformed file is logged with its path and gives the built-in defaults
// (the game's layer names, every pair meets, gravity (0, -9.81, 0), 10 solver passes, sleep after
// 2 s); a bad entry is logged with its path and key and skipped. Changes take effect at the next
// ray cast and physics step.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class PhysicsSettings {
public:
    /// Reads the settings file. Returns true when the whole file was read without a fault.
    static bool Load(const std::string& path);
    /// Same, from text; `sourceName` names the source in log lines.
    static bool LoadFromText(const std::string& text, const std::string& sourceName);
    /// The built-in defaults (layer names included).
    static void ResetToDefaults();

    static Vec3 Gravity();
    static void SetGravity(const Vec3& g);

    /// Passes of the contact solver a step: fewer cost less where simulated bodies pile up, and
    /// leave their stacks a little softer.
    static int SolverIterations();

    /// Seconds a simulated body must stay below Bullet's sleeping speeds before it sleeps
    /// (0.05..2; Bullet's own rule is 2). A settling pile that sleeps soon stops costing steps.
    static float SleepAfter();

    /// Whether layers `a` and `b` meet (out-of-range layers meet nothing).
    static bool LayersCollide(int a, int b);
    /// Sets whether layers `a` and `b` meet (both directions).
    static void SetLayersCollide(int a, int b, bool collide);
    /// The set of layers that `layer` meets, as a layer mask.
    static uint32_t CollisionMask(int layer);

    /// Changes with every change of the settings (worlds use it to refresh what they cached).
    static uint64_t Revision();
};

}  // namespace engine
