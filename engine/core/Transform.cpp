/*
 * Stores only local position, rotation and scale, and derives world values through the parent
 * chain. A change of placement or parent ends in Invalidate, which flags the whole subtree;
 * LocalToWorld rebuilds a matrix when it is next asked for. World setters convert their argument
 * into the parent's space first. SetParent updates the old and new child lists, or the scene's
 * root list, together with m_parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

// Recurses even where the matrix is already dirty, because the version must rise at every change
// for those who cache by it. The scene is notified once per transform: moving a parent with three
// children counts four changes.
void Transform::Invalidate() {
    m_worldDirty = true;
    ++m_version;
    if (GameObject* go = gameObject()) {
        Scene& scene = go->scene();
        scene.NoteTransformChange();
        if (m_physicsWatched) scene.NotePhysicsTransformChange();
    }
    for (Transform* c : m_children)
        c->Invalidate();
}

void Transform::SetLocalPosition(const Vec3& p) {
    m_localPos = p;
    Invalidate();
}
void Transform::SetLocalRotation(const Quat& q) {
    m_localRot = glm::normalize(q);
    Invalidate();
}
void Transform::SetLocalScale(const Vec3& s) {
    m_localScale = s;
    Invalidate();
}

const Mat4& Transform::LocalToWorld() const {
    if (m_worldDirty) {
        // Scale applies first, then rotation, then translation: with scale 2, no rotation and
        // position (5,0,0), the local point (1,0,0) lands at (7,0,0).
        Mat4 local = glm::translate(Mat4(1.0f), m_localPos) * glm::mat4_cast(m_localRot) *
                     glm::scale(Mat4(1.0f), m_localScale);
        // The recursion refreshes dirty ancestors before their matrix is used.
        m_world = m_parent ? m_parent->LocalToWorld() * local : local;
        m_worldDirty = false;
    }
    return m_world;
}

Vec3 Transform::Position() const {
    return Vec3(LocalToWorld()[3]);
}

void Transform::SetPosition(const Vec3& p) {
    // Under an unrotated, unscaled parent at (10,0,0), the world point (12,0,0) is stored as
    // (2,0,0).
    if (m_parent)
        m_localPos = Vec3(m_parent->WorldToLocal() * Vec4(p, 1));
    else
        m_localPos = p;
    Invalidate();
}

Quat Transform::Rotation() const {
    Quat q = m_localRot;
    // Ancestors multiply from the left, nearest first, so the root's rotation is applied last.
    for (Transform* t = m_parent; t; t = t->m_parent)
        q = t->m_localRot * q;
    return glm::normalize(q);
}

void Transform::SetRotation(const Quat& q) {
    // Solves parent * local = world for the local rotation.
    m_localRot = m_parent ? glm::normalize(glm::inverse(m_parent->Rotation()) * q) : glm::normalize(q);
    Invalidate();
}

Vec3 Transform::LossyScale() const {
    Vec3 s = m_localScale;
    for (Transform* t = m_parent; t; t = t->m_parent)
        s *= t->m_localScale;
    return s;
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetRotation(q);
    SetPosition(p);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    const Vec3 dir = worldPoint - Position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (ApproxZero(dir)) return;
    SetRotation(LookRotation(dir, up));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    if (GameObject* go = gameObject()) go->scene().NoteUiChange();
    // World values must be read before relinking, since they are computed through m_parent.
    const Vec3 worldPos = Position();
    const Quat worldRot = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = gameObject()->ActiveInHierarchy();

    Scene& scene = gameObject()->scene();
    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        scene.DetachRoot(this);
    }
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(this);
    else
        scene.AttachRoot(this);

    if (worldPositionStays) {
        m_localPos = parent ? Vec3(parent->WorldToLocal() * Vec4(worldPos, 1)) : worldPos;
        m_localRot = parent ? glm::normalize(glm::inverse(parent->Rotation()) * worldRot) : worldRot;
        const Vec3 ps = parent ? parent->LossyScale() : Vec3(1);
        // Each axis divides out the parent's scale: world scale 6 under a parent of scale 2
        // becomes 3. An axis where the parent's scale is 0 keeps the world value, avoiding a
        // division by zero.
        m_localScale = Vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                            ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                            ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    // Needed even when the local values are kept, as the new parent changes the world placement.
    Invalidate();
    gameObject()->RefreshActiveInHierarchy();
    const bool nowActive = gameObject()->ActiveInHierarchy();
    if (wasActive != nowActive && !scene.Constructing()) gameObject()->PropagateActive(nowActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

// Takes one name per pass: "a/b" finds child "a", then searches its children for "b". The first
// match at each level is final; a later sibling of the same name is not tried.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur) {
        const size_t slash = path.find('/', start);
        const std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children)
            if (c->gameObject()->Name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string::npos) return const_cast<Transform*>(next);
        cur = next;
        start = slash + 1;
    }
    return nullptr;
}

int Transform::SiblingIndex() const {
    const auto& sib = m_parent ? m_parent->m_children : gameObject()->scene().SceneRoots();
    auto it = std::find(sib.begin(), sib.end(), this);
    // Also 0 when the transform is not in the list.
    return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;  // roots keep their creation order
    auto& sib = m_parent->m_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return t;
}

}  // namespace engine
