// The press relay on the knife's "Slicer": turns a press on the knife into the start of aiming and
// its release into a throw request. A press is taken only in the battle state, and only while the
// player waits or the knife is not gliding back; an accepted press puts the player into Drag.
//
// Promises: every release hides the aiming dots and clears IsPressing (so a press refused or taken
// at an odd moment never leaves the knife following a pointer nobody holds); ChangeFlyState is sent
// only when the player is in Drag at the release. A new relay starts not pressed, and a press it
// takes in its first frame (pointers are dispatched before first-frame hooks run) is kept.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

class PressProxy : public engine::Component {
public:
    DECLARE_COMPONENT(PressProxy)

    /// True from an accepted press until the next release; the knife follows the pointer meanwhile.
    bool IsPressing() const { return m_isPressing; }
    void SetIsPressing(bool value) { m_isPressing = value; }

    void OnMouseDown() override;
    void OnMouseUp() override;

private:
    bool m_isPressing = false;
};
