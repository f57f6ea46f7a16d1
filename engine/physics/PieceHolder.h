// The destruction kit's piece holder: sits on a piece of a breakable wall and holds the piece's
// Rigidbody in place (kinematic, following its transform) for as long as it is there and
// enabled. Remove it (engine::Destroy on the component) and the body turns dynamic with its own
// settings at the next physics step; forces given right after the removal already count.
#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"

namespace engine {

class PieceHolder final : public Component {
public:
    DECLARE_COMPONENT(PieceHolder)

    /// True while the holder holds (enabled and on an active object, not destroyed).
    bool Holding() const { return m_holding; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Notify();
    bool m_holding = false;
};

}  // namespace engine
