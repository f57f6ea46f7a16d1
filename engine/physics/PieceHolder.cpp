/*
 * Switches the holding flag and marks the object's rigid bodies changed, because Rigidbody::IsHeld
 * reads that flag.
 */
#include "engine/physics/PieceHolder.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

REGISTER_COMPONENT(PieceHolder);

void PieceHolder::OnEnable() {
    m_holding = true;
    Notify();
}

void PieceHolder::OnDisable() {
    // Cleared before Notify, so AddForce stops ignoring pushes for this holder at once.
    m_holding = false;
    Notify();
}

void PieceHolder::Notify() {
    if (GameObject* go = gameObject())
        for (Rigidbody* rb : go->GetComponents<Rigidbody>())
            rb->MarkChanged();
}

}  // namespace engine
