/*
 * Ties a shape to the physics world: enabling adds it to the current world, disabling or
 * destroying removes it from the one that SetEntry recorded. Changes made while in a world are
 * announced to it through NoteChange.
 */
#include "engine/physics/Collider.h"

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::~Collider() {
    // Normally OnDisable has already left the world; this covers a scene torn down without hooks.
    if (m_world) m_world->RemoveCollider(this, true);
}

void Collider::SetIsTrigger(bool trigger) {
    // Setting the same value again does not count as a change.
    if (trigger != m_isTrigger && m_world) m_world->NoteChange();
    m_isTrigger = trigger;
}

engine::Bounds Collider::Bounds() const {
    // Without an object there is no transform to compute from, so the result is a default Bounds.
    if (!gameObject()) return {};
    return ComputeBounds();
}

Rigidbody* Collider::AttachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddCollider(this);
}

void Collider::OnDisable() {
    if (m_world) m_world->RemoveCollider(this, false);
}

void Collider::LoadCommonFields(const TemplateFields& fields) {
    m_isTrigger = fields.GetBool("isTrigger", m_isTrigger);
}

void Collider::ShapeChanged() {
    // Rises even outside a world, so ShapeRevision() also reflects edits made while disabled.
    ++m_shapeRevision;
    if (m_world) m_world->NoteChange();
}

}  // namespace engine
