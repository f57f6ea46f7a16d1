/*
 * Stores a body's settings and gathers its velocity changes and forces for the physics world to
 * apply, without moving the Bullet body itself. Setting changes raise the revision, while
 * velocities and forces wait in m_pending; both tell the world through NoteChange.
 * AddExplosionForce reduces a blast to one AddForce call. Enabling joins the current world, and
 * disabling or destruction leaves it.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/assets/TemplateFields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PieceHolder.h"
#include "engine/physics/WorldEntries.h"

namespace engine {

REGISTER_COMPONENT(Rigidbody);

namespace {
constexpr float kMinMass = 1e-3f;
float NonNegative(float v) {
    // NaN and infinity become 0 too, not just negatives.
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}
}  // namespace

Rigidbody::~Rigidbody() {
    if (m_world) m_world->RemoveBody(this);
}

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0) {
        Log::Error("PHYSICS: mass " + std::to_string(mass) + " on [" +
                   (gameObject() ? gameObject()->Name() : std::string("?")) +
                   "] must be above 0; using 0.001");
        mass = kMinMass;
    }
    m_mass = mass;
    MarkChanged();
}

void Rigidbody::SetUseGravity(bool use) {
    m_useGravity = use;
    MarkChanged();
}

void Rigidbody::SetDrag(float drag) {
    m_drag = NonNegative(drag);
    MarkChanged();
}

void Rigidbody::SetAngularDrag(float drag) {
    m_angularDrag = NonNegative(drag);
    MarkChanged();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    m_isKinematic = kinematic;
    MarkChanged();
}

bool Rigidbody::IsHeld() const {
    const GameObject* go = gameObject();
    if (!go) return false;
    for (const PieceHolder* h : go->GetComponents<PieceHolder>())
        if (h->Holding()) return true;
    return false;
}

bool Rigidbody::IsSleeping() const {
    // Reads false while the body has no entry or no Bullet body.
    return m_entry && m_entry->body && m_entry->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::MarkChanged() {
    ++m_revision;
    if (m_world) m_world->NoteChange();
}

void Rigidbody::SetVelocity(const Vec3& v) {
    // Stored at once so Velocity() returns it before the next step; the flag marks it as set by
    // code. The revision stays, as no setting changed.
    m_velocity = v;
    m_pending.hasVelocity = true;
    if (m_world) m_world->NoteChange();
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    m_angularVelocity = w;
    m_pending.hasAngularVelocity = true;
    if (m_world) m_world->NoteChange();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // A push on a kinematic or held body is dropped, not kept for when it turns dynamic.
    if (FollowsTransform()) return;
    if (!std::isfinite(force.x) || !std::isfinite(force.y) || !std::isfinite(force.z)) return;
    if (m_world) m_world->NoteChange();
    switch (mode) {
        case ForceMode::Force:
            // Time turns the force into an impulse, so calls of both modes add up: 50 over a 0.02
            // s step adds 1.
            m_pending.impulse += force * Time::kFixedStep;
            break;
        case ForceMode::Impulse:
            m_pending.impulse += force;
            break;
        case ForceMode::VelocityChange:
            m_pending.deltaV += force;
            break;
        case ForceMode::Acceleration:
            m_pending.deltaV += force * Time::kFixedStep;
            break;
    }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    // Written as a negation so that a NaN radius is refused as well.
    if (FollowsTransform() || !gameObject() || !(radius > 0)) return;
    Vec3 at = transform()->Position();
    Vec3 nearest = at;
    if (const Collider* c = gameObject()->GetComponent<Collider>()) {
        const engine::Bounds b = c->Bounds();
        at = b.center;
        // A centre inside the bounds clamps to itself, giving distance 0 and the full force.
        nearest = glm::clamp(centre, b.Min(), b.Max());
    }
    const float dist = glm::length(nearest - centre);
    if (dist >= radius) return;
    // At distance 1 with radius 4, three quarters of the force remain.
    const float falloff = 1.0f - dist / radius;
    // Only the direction uses the lowered centre; the falloff above keeps the real one. A body 2
    // units sideways with modifier 2 is pushed 45 degrees upwards.
    Vec3 dir = at - (centre - Vec3(0, upwardsModifier, 0));
    const float len = glm::length(dir);
    // Straight up when the two points coincide, which also avoids dividing by zero.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::LoadFields(const TemplateFields& fields) {
    if (fields.Has("mass")) SetMass(fields.GetFloat("mass", m_mass));
    SetUseGravity(fields.GetBool("useGravity", m_useGravity));
    SetDrag(fields.GetFloat("drag", m_drag));
    SetAngularDrag(fields.GetFloat("angularDrag", m_angularDrag));
    SetIsKinematic(fields.GetBool("isKinematic", m_isKinematic));
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBody(this);
}

void Rigidbody::OnDisable() {
    if (m_world) m_world->RemoveBody(this);
}

}  // namespace engine
