// The engine's standard set of frame systems for a game run, headless or in a window:
// physics (with the settings file of the resource tree), tweens, UI and pointer input, and the
// pointer's world picker (a ray from the main camera through the pointer, any collider).
// The renderer and the audio device are the desktop backend's and are added by the program.
// Order matters within a frame step: the UI installs its pointer handler before the input system
// dispatches, and tweens advance before the UI lays out its draw list.
#pragma once

#include <string>

namespace engine {

class Engine;

/// Adds the standard systems to `eng`. `assetsDir` is the resource root ("" = the engine's).
void InstallStandardSystems(Engine& eng, const std::string& assetsDir = "");

/// Installs the world picker on the input: the collider's object under a screen point, seen
/// through the main camera (nullptr without a camera or a hit).
void InstallWorldPicker();

}  // namespace engine
