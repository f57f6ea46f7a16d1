// The placement of a scene object: local position, rotation and scale relative to its parent,
// the world placement derived from them, and the parent/children hierarchy in sibling order.
// Every scene object has exactly one Transform, created with it, as its first component.
// Rule: bodies that the physics moves write their world placement here; code that moves an object
// writes here and the physics sees the new place at its next step.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform final : public Component {
public:
    const char* TypeName() const override { return "Transform"; }

    // ---- local placement ----
    Vec3 LocalPosition() const { return m_localPos; }
    void SetLocalPosition(const Vec3& p);
    Quat LocalRotation() const { return m_localRot; }
    void SetLocalRotation(const Quat& q);
    Vec3 LocalEulerAngles() const { return EulerFromQuat(m_localRot); }
    void SetLocalEulerAngles(const Vec3& deg) { SetLocalRotation(QuatFromEuler(deg)); }
    Vec3 LocalScale() const { return m_localScale; }
    void SetLocalScale(const Vec3& s);

    // ---- world placement ----
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& deg) { SetRotation(QuatFromEuler(deg)); }
    /// World scale as the product of the local scales (no skew).
    Vec3 LossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    /// Turns the object so that its forward points at `worldPoint`.
    void LookAt(const Vec3& worldPoint, const Vec3& up = Vec3(0, 1, 0));
    void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }

    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
    Vec3 InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }

    // ---- hierarchy ----
    Transform* Parent() const { return m_parent; }
    /// Moves this object under `parent` (nullptr: to the scene root), keeping its world placement
    /// when `worldPositionStays`, else keeping its local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_children; }
    /// The direct child with this name, or a path of names joined by "/" (no deep search).
    Transform* Find(const std::string& nameOrPath) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* ancestor) const;
    Transform* Root();

    /// Bumped at every change of this transform or an ancestor's; lets others cache world values.
    uint64_t Version() const { return m_version; }
    /// Marks this transform as one the physics world reads (a collider's or a body's): its
    /// changes also count in Scene::PhysicsTransformChanges. Stays set for the object's life.
    void WatchForPhysics() { m_physicsWatched = true; }

private:
    friend class GameObject;
    friend class Scene;
    void Invalidate();

    Vec3 m_localPos{0, 0, 0};
    Quat m_localRot{1, 0, 0, 0};
    Vec3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;

    mutable Mat4 m_world{1.0f};
    mutable bool m_worldDirty = true;
    bool m_physicsWatched = false;
    uint64_t m_version = 1;
};

}  // namespace engine
