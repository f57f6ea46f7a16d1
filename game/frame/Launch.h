// The program's entry point: the one component of the first scene's launch object. When created it
// logs the two start-up lines, puts the routine host and the sound player on its object, asks for 60 frames
// per second and keeps its object across scene loads. On its first frame it runs the start-up routine: the
// loading state, then every manager's initialisation in a fixed order (the knife and player
// managers before the level manager, whose first level load needs both), then the main state.
// Afterwards it is the fixed-step driver: every physics step it advances the player view, then the
// knife view (either may be absent). It also tells the engine that a loss of focus pauses a level in
// play (the pause window opens).
// A second Launch in a scene is not removed (its creation handler replaces the duplicate check).
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Routine.h"
#include "frame/SceneSingleton.h"

class Launch : public SceneSingleton<Launch> {
public:
    DECLARE_COMPONENT(Launch)
    static const char* ClassName() { return "Launch"; }

    void Awake() override;
    void Start() override;
    /// The fixed-step driver.
    void FixedUpdate() override;

    /// The start-up routine (runs once, on the routine host).
    engine::Routine InitClient();
    /// Initialises every manager in order, then enters the main state.
    void InitLogic();

    /// Whether InitLogic has run to its end.
    bool Initialised() const { return m_initialised; }

private:
    bool m_initialised = false;
};
