// A sample component that puts one window view on screen, for screenshots and for looking at
// the window templates: "Main" (the start screen), "Win" / "Lose" (the game-over window after a
// won or lost level with `gold` collected), "Battle", "Pause" (the pause window over the battle),
// "Loading", and over the start screen "Shop",
// "Sign" (the reference tables are loaded first, with `gold` owned and the first day claimable)
// and "Setting". On its first frame it builds a bare stand-in level (so the windows have a level
// to read) and switches the game state.
// The showcase scenes "Scenes/WindowShowcase<View>" carry it beside a camera and the UI root.
#pragma once

#include <string>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

class WindowShowcase : public engine::Component {
public:
    DECLARE_COMPONENT(WindowShowcase)

    std::string view = "Main";
    int gold = 12;

    /// Shows `view` now ("Shop" and "Sign" a few frames later, once the tables are loaded). False
    /// (logged) for an unknown view name.
    static bool Show(const std::string& view, int gold);

    void Start() override;
    /// Fields "view" and "gold".
    void LoadFields(const engine::TemplateFields& fields) override;
};
