#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerContacts.h"
#include "engine/physics/WorldEntries.h"

namespace engine {

using detail::BodyEntry;
using detail::ColliderEntry;

namespace {

/// The current engine's world, kept by the world itself (a look-up among the systems would do
/// too, but colliders ask on every change).
struct CurrentWorld {
    PhysicsWorld* world = Engine::Get().GetSystem<PhysicsWorld>();
};

btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
btTransform PoseOf(const Transform* tf) {
    const Quat q = tf->Rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(tf->Position()));
}
Vec3 AbsScale(const Transform* tf) {
    return glm::abs(tf->LossyScale());
}
// Bullet damping is the share of velocity lost per second; drag is a rate.
btScalar DampingOf(float drag) {
    return static_cast<btScalar>(std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f));
}

constexpr float kTinyExtent = 1e-4f;

// Pairs that collide physically: not triggers, not two bodies that cannot move, not one owner.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return;
    auto* ea = static_cast<ColliderEntry*>(a->getUserPointer());
    auto* eb = static_cast<ColliderEntry*>(b->getUserPointer());
    if (ea && eb && ea->owner == eb->owner) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Closest hit among colliders whose object's layer is in the mask, read at the time of the cast.
struct MaskedRayCallback : btCollisionWorld::ClosestRayResultCallback {
    MaskedRayCallback(const btVector3& from, const btVector3& to, uint32_t mask_, bool triggers_)
        : ClosestRayResultCallback(from, to), mask(mask_), triggers(triggers_) {
        // Our own test below decides; keep Bullet's group test from ever refusing.
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
        // The default sub-simplex cast reports any shape within about 0.01 of the ray's start
        // as hit at distance 0; the GJK cast measures the distance properly.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
        if (!e || !e->collider) return false;
        if (!triggers && e->collider->IsTrigger()) return false;
        const int layer = e->go->Layer();
        return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // A ray that starts inside a shape reports it at distance 0 with a normal along the ray:
        // such a collider does not count as hit.
        if (r.m_hitFraction <= 0) return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    uint32_t mask;
    bool triggers;
};

// Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms: 4.4 MiB made up
// front, where a level meets a few dozen pairs at once (a burst wall some hundreds). Smaller
// pools; past them Bullet takes each one from the heap, which changes no result.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btSphereShape placeholder{0.05f};  // the shape of a body without a collider (it meets nothing)

    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    uint64_t nextSerial = 1;
    bool topologyDirty = false;
    uint64_t settingsRevision = 0;
    uint64_t steps = 0;
    // Counts each object put into or taken out of Bullet (a changed kind, trigger or layer goes
    // through both): what the trigger pass keeps of the objects holds while it stands.
    uint64_t objectSetChanges = 0;
    float sleepAfter = 2.0f;  // from the settings
    // What the last sync saw: a query with the same can skip its sync (nothing moved or changed).
    uint64_t changes = 0;
    uint64_t syncedChanges = ~uint64_t{0};
    uint64_t syncedTransforms = ~uint64_t{0};   // the scene's physics transform changes
    uint64_t syncedLayers = ~uint64_t{0};       // the scene's layer changes, at the last step
    uint64_t stepSyncedChanges = ~uint64_t{0};  // `changes` at the last step (queries skip some)

    TriggerContacts triggers;

    Impl() {
        dispatcher.setNearCallback(&NearCallback);
        // Static colliders are refreshed when they move; everything that moves by itself is active.
        world.setForceUpdateAllAabbs(false);
        ApplySettings();
        settingsRevision = PhysicsSettings::Revision();
    }

    void ApplySettings() {
        world.setGravity(ToBt(PhysicsSettings::Gravity()));
        world.getSolverInfo().m_numIterations = PhysicsSettings::SolverIterations();
        sleepAfter = PhysicsSettings::SleepAfter();
    }

    ~Impl() {
        for (auto& b : bodies) {
            if (b->body && b->body->isInWorld()) world.removeRigidBody(b->body.get());
            b->rb->SetEntry(nullptr, nullptr);
        }
        for (auto& c : colliders) {
            if (c->object && c->inBullet) world.removeCollisionObject(c->object.get());
            c->collider->SetEntry(nullptr, nullptr);
        }
        bodies.clear();
        colliders.clear();
    }

    // ---- shapes ----

    bool WantsHull(const ColliderEntry& e) const {
        if (!e.isMesh) return false;
        return static_cast<const MeshCollider*>(e.collider)->Convex() ||
               (e.body && !e.body->followsTransform);
    }

    // Builds the Bullet shape from the collider's parameters and its object's scale.
    void BuildShape(ColliderEntry& e) {
        e.shape.reset();
        e.inner.reset();
        e.mesh.reset();
        const Transform* tf = e.go->transform();
        const Vec3 s = AbsScale(tf);
        const Vec3 signedScale = tf->LossyScale();
        e.scale = s;
        e.shapeRevision = e.collider->ShapeRevision();
        e.hull = WantsHull(e);
        Vec3 center(0, 0, 0);
        std::unique_ptr<btCollisionShape> shape;
        if (auto* box = dynamic_cast<BoxCollider*>(e.collider)) {
            Vec3 half = glm::max(box->Size() * s * 0.5f, Vec3(kTinyExtent));
            auto b = std::make_unique<btBoxShape>(ToBt(half));
            const float minHalf = std::min(half.x, std::min(half.y, half.z));
            b->setMargin(std::min(0.04f, minHalf * 0.25f));
            shape = std::move(b);
            center = box->Center() * signedScale;
        } else if (auto* sphere = dynamic_cast<SphereCollider*>(e.collider)) {
            shape = std::make_unique<btSphereShape>(std::max(sphere->WorldRadius(), kTinyExtent));
            center = sphere->Center() * signedScale;
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(e.collider)) {
            const float r = std::max(cap->WorldRadius(), kTinyExtent);
            const float seg = cap->WorldSegmentLength();
            if (seg <= kTinyExtent) {
                shape = std::make_unique<btSphereShape>(r);
            } else if (cap->Direction() == 0) {
                shape = std::make_unique<btCapsuleShapeX>(r, seg);
            } else if (cap->Direction() == 2) {
                shape = std::make_unique<btCapsuleShapeZ>(r, seg);
            } else {
                shape = std::make_unique<btCapsuleShape>(r, seg);
            }
            center = cap->Center() * signedScale;
        } else if (auto* mc = dynamic_cast<MeshCollider*>(e.collider)) {
            const auto& v = mc->Vertices();
            const auto& idx = mc->Indices();
            if (e.hull) {
                if (!v.empty()) {
                    auto hull = std::make_unique<btConvexHullShape>();
                    for (const Vec3& p : v)
                        hull->addPoint(ToBt(p * signedScale), false);
                    hull->recalcLocalAabb();
                    hull->setMargin(0.01f);
                    shape = std::move(hull);
                }
            } else if (idx.size() >= 3) {
                auto mesh = std::make_unique<btTriangleMesh>(true, false);
                for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
                    mesh->addTriangle(ToBt(v[idx[i]] * signedScale), ToBt(v[idx[i + 1]] * signedScale),
                                      ToBt(v[idx[i + 2]] * signedScale));
                }
                if (mesh->getNumTriangles() > 0) {
                    shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
                    e.mesh = std::move(mesh);
                }
            }
        }
        if (!shape) return;
        if (glm::length(center) > 1e-6f) {
            auto compound = std::make_unique<btCompoundShape>(false, 1);
            btTransform local;
            local.setIdentity();
            local.setOrigin(ToBt(center));
            compound->addChildShape(local, shape.get());
            e.inner = std::move(shape);
            e.shape = std::move(compound);
        } else {
            e.shape = std::move(shape);
        }
    }

    // ---- insertion ----

    int GroupOf(int layer) const { return static_cast<int>(1u << layer); }
    int MaskOf(int layer) const { return static_cast<int>(PhysicsSettings::CollisionMask(layer)); }

    void RemoveStatic(ColliderEntry& e) {
        if (e.object && e.inBullet) {
            world.removeCollisionObject(e.object.get());
            ++objectSetChanges;
        }
        e.inBullet = false;
    }

    void InsertStatic(ColliderEntry& e) {
        RemoveStatic(e);
        if (!e.shape) {
            e.object.reset();
            return;
        }
        if (!e.object) e.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *e.object;
        o.setCollisionShape(e.shape.get());
        o.setUserPointer(&e);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        // Never simulated: its box is refreshed only when it moves (see SyncAll).
        o.setActivationState(ISLAND_SLEEPING);
        o.setWorldTransform(PoseOf(e.go->transform()));
        world.addCollisionObject(&o, GroupOf(e.layer), MaskOf(e.layer));
        ++objectSetChanges;
        e.inBullet = true;
    }

    void RemoveBodyObject(BodyEntry& b) {
        if (b.body && b.body->isInWorld()) {
            world.removeRigidBody(b.body.get());
            ++objectSetChanges;
        }
    }

    // (Re)creates the body's btRigidBody around its primary collider's shape (or the placeholder).
    void RebuildBody(BodyEntry& b) {
        RemoveBodyObject(b);
        Rigidbody& rb = *b.rb;
        // A body that followed its transform starts at rest when it turns dynamic.
        const bool wasFollowing = b.body && b.followsTransform;
        const Vec3 v = wasFollowing ? Vec3(0) : rb.Velocity();
        const Vec3 w = wasFollowing ? Vec3(0) : rb.AngularVelocity();
        b.followsTransform = rb.FollowsTransform();
        b.revision = rb.Revision();
        ColliderEntry* p = b.primary;
        // A mesh is a triangle soup for a body that follows its transform, a hull otherwise.
        if (p && WantsHull(*p) != p->hull) BuildShape(*p);
        btCollisionShape* shape = (p && p->shape) ? p->shape.get() : &placeholder;
        const bool dynamic = !b.followsTransform;
        const btScalar mass = dynamic ? rb.Mass() : 0;
        btVector3 inertia(0, 0, 0);
        if (dynamic) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = PoseOf(b.go->transform());
        ci.m_linearDamping = DampingOf(rb.Drag());
        ci.m_angularDamping = DampingOf(rb.AngularDrag());
        b.body = std::make_unique<btRigidBody>(ci);
        btRigidBody& body = *b.body;
        body.setUserPointer(p && p->shape ? p : nullptr);
        int flags = body.getCollisionFlags();
        if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (p && p->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        if (!dynamic) body.setActivationState(DISABLE_DEACTIVATION);
        if (!rb.UseGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (dynamic) {
            btVector3 c;
            btScalar radius;
            shape->getBoundingSphere(c, radius);
            body.setCcdMotionThreshold(radius * 0.5f);
            body.setCcdSweptSphereRadius(radius * 0.4f);
        }
        const bool meets = p && p->shape;
        const int layer = b.go->Layer();
        world.addRigidBody(&body, meets ? GroupOf(layer) : 0, meets ? MaskOf(layer) : 0);
        ++objectSetChanges;
        if (!rb.UseGravity()) body.setGravity(btVector3(0, 0, 0));
        if (dynamic) {
            body.setLinearVelocity(ToBt(v));
            body.setAngularVelocity(ToBt(w));
        }
        b.tfVersion = b.go->transform()->Version();
        b.stepVersion = ~uint64_t{0};
        b.needsRebuild = false;
        if (p) {
            p->needsInsert = false;
            p->inBullet = meets;
        }
    }

    // ---- bindings: which collider is the shape of which body ----

    void ResolveBindings() {
        topologyDirty = false;
        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            ColliderEntry* want = nullptr;
            for (Collider* c : b.go->GetComponents<Collider>()) {
                if (c->Entry()) {
                    want = c->Entry();
                    break;
                }
            }
            if (want != b.primary) {
                if (b.primary) {
                    b.primary->body = nullptr;
                    b.primary->needsInsert = true;
                }
                RemoveBodyObject(b);
                if (want) {
                    RemoveStatic(*want);
                    want->object.reset();
                    want->body = &b;
                }
                b.primary = want;
                b.needsRebuild = true;
            }
        }
        for (auto& cp : colliders)
            cp->owner = OwnerOf(*cp);
    }

    const void* OwnerOf(const ColliderEntry& e) const {
        if (e.body) return e.body->rb;
        for (Transform* t = e.go->transform(); t; t = t->Parent()) {
            if (auto* rb = t->gameObject()->GetComponent<Rigidbody>())
                if (rb->Entry()) return rb;
        }
        return e.go;
    }

    // ---- sync: scene -> Bullet ----

    // `forStep` false (a query): layers, trigger switches and settings wait for the step, since
    // ray casts read those from the scene themselves; a wall that steps onto layer 0 for one
    // cast then costs nothing here.
    // Only the transforms of colliders and bodies count (Transform::WatchForPhysics): the aiming
    // line's dots move every frame and are none of the world's business.
    bool UpToDateForQuery() const {
        return !topologyDirty && changes == syncedChanges && Engine::Exists() &&
               Scene::Current().PhysicsTransformChanges() == syncedTransforms;
    }
    // A step also reads layers and trigger switches (a trigger switch is a change).
    bool UpToDateForStep() const {
        return !topologyDirty && changes == stepSyncedChanges && Engine::Exists() &&
               Scene::Current().PhysicsTransformChanges() == syncedTransforms &&
               PhysicsSettings::Revision() == settingsRevision &&
               Scene::Current().LayerChanges() == syncedLayers;
    }

    void SyncAll(bool forStep) {
        if (forStep ? UpToDateForStep() : UpToDateForQuery()) return;
        const uint64_t rev = PhysicsSettings::Revision();
        const bool settingsChanged = forStep && rev != settingsRevision;
        if (settingsChanged) {
            settingsRevision = rev;
            ApplySettings();
            for (auto& b : bodies)
                b->needsRebuild = true;
        }
        if (topologyDirty) ResolveBindings();

        for (auto& cp : colliders) {
            ColliderEntry& e = *cp;
            const Transform* tf = e.go->transform();
            const uint64_t ver = tf->Version();
            const bool moved = ver != e.tfVersion;
            bool rebuild = e.collider->ShapeRevision() != e.shapeRevision || WantsHull(e) != e.hull;
            if (moved) {
                if (AbsScale(tf) != e.scale) rebuild = true;
                if (!e.body) e.owner = OwnerOf(e);
            }
            if (rebuild) {
                // Take the old shape out of Bullet before it goes.
                if (e.body)
                    RemoveBodyObject(*e.body);
                else
                    RemoveStatic(e);
                BuildShape(e);
                e.needsInsert = true;
            }
            const int layer = e.go->Layer();
            const bool trigger = e.collider->IsTrigger();
            if (e.layer < 0 || (forStep && (layer != e.layer || trigger != e.trigger || settingsChanged))) {
                e.layer = layer;
                e.trigger = trigger;
                e.needsInsert = true;
            }
            if (e.body) {
                if (e.needsInsert) e.body->needsRebuild = true;
                e.tfVersion = ver;
                continue;
            }
            if (e.needsInsert) {
                InsertStatic(e);
                e.needsInsert = false;
            } else if (moved && e.inBullet) {
                // Wake what rested against it where it was, then move it.
                WakeBodiesTouching(*e.object);
                e.object->setWorldTransform(PoseOf(tf));
                world.updateSingleAabb(e.object.get());
                WakeBodiesTouching(*e.object);
            }
            e.tfVersion = ver;
        }

        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            Rigidbody& rb = *b.rb;
            // Holders bump the body's revision, so the (costlier) hold state is read only then.
            if (rb.Revision() != b.revision) b.needsRebuild = true;
            if (b.needsRebuild) RebuildBody(b);
            btRigidBody& body = *b.body;
            const Transform* tf = b.go->transform();
            const uint64_t ver = tf->Version();
            if (ver != b.tfVersion) {
                if (b.followsTransform && body.getActivationState() == ISLAND_SLEEPING)
                    body.forceActivationState(DISABLE_DEACTIVATION);
                body.setWorldTransform(PoseOf(tf));
                if (!b.followsTransform) {
                    body.setInterpolationWorldTransform(body.getWorldTransform());
                    body.activate(true);
                }
                world.updateSingleAabb(&body);
                b.tfVersion = ver;
            }
            Rigidbody::Pending& pending = rb.PendingChanges();
            if (!pending.Any()) continue;
            if (!b.followsTransform) {
                bool touched = false;
                if (pending.hasVelocity) {
                    body.setLinearVelocity(ToBt(rb.Velocity()));
                    touched = true;
                }
                if (pending.hasAngularVelocity) {
                    body.setAngularVelocity(ToBt(rb.AngularVelocity()));
                    touched = true;
                }
                const Vec3 dv = pending.deltaV + pending.impulse / rb.Mass();
                if (dv != Vec3(0, 0, 0)) {
                    body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv));
                    touched = true;
                }
                if (touched) body.activate(true);
            }
            pending = Rigidbody::Pending{};
        }
        syncedChanges = changes;
        syncedTransforms = Engine::Exists() ? Scene::Current().PhysicsTransformChanges() : ~uint64_t{0};
        // A query leaves layers and trigger switches to the next step.
        if (forStep) {
            stepSyncedChanges = changes;
            syncedLayers = Engine::Exists() ? Scene::Current().LayerChanges() : ~uint64_t{0};
        }
    }

    // Sleeping bodies do not notice a static collider that moves away or into them.
    void WakeBodiesTouching(const btCollisionObject& o) {
        const btBroadphaseProxy* p = o.getBroadphaseHandle();
        if (!p) return;
        for (auto& bp : bodies) {
            btRigidBody* body = bp->body.get();
            if (!body || bp->followsTransform || body->isActive() || !body->getBroadphaseHandle()) continue;
            const btBroadphaseProxy* q = body->getBroadphaseHandle();
            if (TestAabbAgainstAabb2(p->m_aabbMin, p->m_aabbMax, q->m_aabbMin, q->m_aabbMax))
                body->activate(true);
        }
    }

    bool AnyBodyAwake() const {
        for (const auto& b : bodies)
            if (b->body && b->body->isInWorld() && b->body->isActive()) return true;
        return false;
    }

    // ---- Bullet -> scene ----

    void WriteBack() {
        for (auto& bp : bodies) {
            BodyEntry& b = *bp;
            btRigidBody& body = *b.body;
            if (!b.followsTransform && body.isActive()) {
                const btTransform& t = body.getWorldTransform();
                const btQuaternion q = t.getRotation();
                Transform* tf = b.go->transform();
                tf->SetPositionAndRotation(FromBt(t.getOrigin()), Quat(q.w(), q.x(), q.y(), q.z()));
                b.tfVersion = tf->Version();
            }
            // A body that follows its transform reads as at rest (it only pushes others).
            if (b.followsTransform) {
                // One that stood still through a whole step has no motion left for Bullet to
                // work out: it sleeps, so the steps skip it (no velocity from its transforms, no
                // box refreshed), until the sync sees it move and wakes it.
                if (b.tfVersion == b.stepVersion && body.getActivationState() != ISLAND_SLEEPING)
                    body.forceActivationState(ISLAND_SLEEPING);
                b.stepVersion = b.tfVersion;
                b.rb->StoreVelocity(Vec3(0), Vec3(0));
            } else {
                b.rb->StoreVelocity(FromBt(body.getLinearVelocity()), FromBt(body.getAngularVelocity()));
                // Bullet counts how long a body has been slow, and sleeps it only after 2 s: a
                // settled pile would cost full steps that long. Marked, it sleeps at the next
                // step with its island, once every body of the island is marked too.
                if (sleepAfter < gDeactivationTime && body.getActivationState() == ACTIVE_TAG &&
                    body.getDeactivationTime() >= sleepAfter)
                    body.setActivationState(WANTS_DEACTIVATION);
            }
        }
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {
    // Pick up what is already in the scene.
    if (Engine::Exists()) {
        Engine::Get().RunState<CurrentWorld>().world = this;
        for (Component* c : Scene::Current().AllComponents()) {
            if (!c || !c->IsEffective()) continue;
            if (auto* col = dynamic_cast<Collider*>(c))
                AddCollider(col);
            else if (auto* rb = dynamic_cast<Rigidbody*>(c))
                AddBody(rb);
        }
    }
}

PhysicsWorld::~PhysicsWorld() {
    m_impl.reset();
    if (Engine::Exists()) {
        // Found, never made: the systems may be going down around this one.
        CurrentWorld* cw = Engine::Get().FindRunState<CurrentWorld>();
        if (cw && cw->world == this) cw->world = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    return Engine::Exists() ? Engine::Get().RunState<CurrentWorld>().world : nullptr;
}

uint64_t PhysicsWorld::StepCount() const {
    return m_impl->steps;
}
size_t PhysicsWorld::ColliderCount() const {
    return m_impl->colliders.size();
}
size_t PhysicsWorld::ContactCount() const {
    return m_impl->triggers.Count();
}

void PhysicsWorld::AddCollider(Collider* c) {
    if (!c || c->Entry()) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = c;
    e->go = c->gameObject();
    e->serial = m_impl->nextSerial++;
    e->isMesh = dynamic_cast<MeshCollider*>(c) != nullptr;
    e->go->transform()->WatchForPhysics();
    c->SetEntry(this, e.get());
    m_impl->colliders.push_back(std::move(e));
    m_impl->topologyDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c, bool silent) {
    if (!c) return;
    ColliderEntry* e = c->Entry();
    if (!e) return;
    Impl& im = *m_impl;
    const uint64_t serial = e->serial;
    if (e->body) {
        // The body loses its shape; it is rebuilt around another collider or none.
        BodyEntry* b = e->body;
        im.RemoveBodyObject(*b);
        b->body.reset();
        b->primary = nullptr;
        b->needsRebuild = true;
        e->body = nullptr;
    }
    im.RemoveStatic(*e);
    c->SetEntry(nullptr, nullptr);
    auto& v = im.colliders;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() == e) {
            v.erase(it);
            break;
        }
    }
    im.topologyDirty = true;
    im.triggers.EndContactsOf(c, serial, silent);
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    if (!b || b->Entry()) return;
    auto e = std::make_unique<BodyEntry>();
    e->rb = b;
    e->go = b->gameObject();
    e->go->transform()->WatchForPhysics();
    b->SetEntry(this, e.get());
    m_impl->bodies.push_back(std::move(e));
    m_impl->topologyDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    if (!b) return;
    BodyEntry* e = b->Entry();
    if (!e) return;
    Impl& im = *m_impl;
    im.RemoveBodyObject(*e);
    if (e->primary) {
        e->primary->body = nullptr;
        e->primary->needsInsert = true;
        e->primary->inBullet = false;
    }
    b->SetEntry(nullptr, nullptr);
    auto& v = im.bodies;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() == e) {
            v.erase(it);
            break;
        }
    }
    im.topologyDirty = true;
}

void PhysicsWorld::NoteChange() {
    ++m_impl->changes;
}

void PhysicsWorld::SyncTransforms() {
    m_impl->SyncAll(true);
}

void PhysicsWorld::PhysicsStep(float fixedStep) {
    Impl& im = *m_impl;
    im.SyncAll(true);
    // With every body asleep Bullet's step would move nothing and solve nothing (a body that
    // moved, was pushed or was woken by a collider moving against it is awake): all it would do
    // is refresh its pairs for the colliders that moved, so only that is done.
    if (im.AnyBodyAwake())
        im.world.stepSimulation(fixedStep, 0, fixedStep);
    else
        im.world.computeOverlappingPairs();
    im.WriteBack();
    ++im.steps;
    im.triggers.Report(im.world, im.objectSetChanges);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                           RaycastHit& hit, bool hitTriggers, bool syncFirst) {
    hit.Clear();
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0) || !std::isfinite(len)) return false;
    const float dist = std::min(maxDistance, Physics::kMaxRayDistance);
    if (syncFirst) m_impl->SyncAll(false);
    const Vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    MaskedRayCallback cb(from, to, layerMask, hitTriggers);
    m_impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* e = static_cast<const ColliderEntry*>(cb.m_collisionObject->getUserPointer());
    if (!e) return false;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * dist;
    hit.collider = e->collider;
    return true;
}

}  // namespace engine
