#include "engine/physics/TriggerContacts.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/ShapeOverlap.h"
#include "engine/physics/WorldEntries.h"

namespace engine {

using detail::ColliderEntry;

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    bool overlap = false;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < 0) overlap = true;
        return 0;
    }
};

// A collider whose centre is off its object's origin is a compound of one child (the shape,
// offset). Two such compounds are tested as their children, placed where the compound puts
// them: the same contacts, without the compound-against-compound machinery (a tree of the
// children per call), which cost several times the test itself.
btCollisionObject* Unwrapped(btCollisionObject* o, btCollisionObject& stand) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) return o;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (compound->getNumChildShapes() != 1) return o;
    stand.setCollisionShape(const_cast<btCollisionShape*>(compound->getChildShape(0)));
    stand.setWorldTransform(o->getWorldTransform() * compound->getChildTransform(0));
    stand.setCollisionFlags(o->getCollisionFlags());
    stand.forceActivationState(o->getActivationState());
    stand.setUserPointer(o->getUserPointer());
    return &stand;
}

bool Overlaps(btCollisionWorld& world, btCollisionObject* a, btCollisionObject* b) {
    btCollisionObject standA, standB;
    btCollisionObject* ua = Unwrapped(a, standA);
    btCollisionObject* ub = Unwrapped(b, standB);
    if (const auto known = detail::ShapesOverlap(*ua->getCollisionShape(), ua->getWorldTransform(),
                                                 *ub->getCollisionShape(), ub->getWorldTransform()))
        return *known;
    OverlapCallback cb;
    world.contactPairTest(ua, ub, cb);
    return cb.overlap;
}

}  // namespace

bool TriggerContacts::Side::operator==(const Side& o) const {
    return serial == o.serial && shape == o.shape && shapeRevision == o.shapeRevision && hull == o.hull &&
           scale == o.scale && place.getOrigin() == o.place.getOrigin() &&
           place.getBasis()[0] == o.place.getBasis()[0] && place.getBasis()[1] == o.place.getBasis()[1] &&
           place.getBasis()[2] == o.place.getBasis()[2];
}

// Most candidate pairs stand still from one step to the next (a knife at rest in a sliced fruit,
// the waiting player beside one): their test is not made again.
bool TriggerContacts::OverlapsNow(btCollisionWorld& world, btCollisionObject* a, btCollisionObject* b) {
    auto side = [](const btCollisionObject* o) {
        const auto* e = static_cast<const ColliderEntry*>(o->getUserPointer());
        return Side{e->serial,
                    o->getCollisionShape(),
                    e->shapeRevision,
                    e->hull,
                    btVector3(e->scale.x, e->scale.y, e->scale.z),
                    o->getWorldTransform()};
    };
    const Side sa = side(a), sb = side(b);
    const ContactKey key{sa.serial, sb.serial};
    if (auto it = tested.find(key); it != tested.end() && it->second.a == sa && it->second.b == sb) {
        testedNow.emplace(key, it->second);
        return it->second.overlap;
    }
    const bool overlap = Overlaps(world, a, b);
    testedNow.emplace(key, Tested{sa, sb, overlap});
    return overlap;
}

// Candidate pairs come from Bullet's pair cache as the step left it, without asking the
// broadphase to update anything (which would change the order in which the next step meets its
// pairs): static objects and bodies that follow their transforms stand where the step's own box
// update saw them, so their pairs in the cache are current. Only the simulated bodies moved after
// that update; their boxes are taken afresh and matched against the broadphase's boxes of the
// others (read only) and against each other.
void TriggerContacts::FindOverlaps(btCollisionWorld& world, uint64_t objectSet) {
    current.clear();
    moving.clear();
    auto isMoving = [](const btCollisionObject* o) {
        return !o->isStaticOrKinematicObject() && btRigidBody::upcast(o) != nullptr;
    };
    if (objectSet != sortedObjectSet) {
        sortedObjectSet = objectSet;
        movingObjects.clear();
        standingTriggers.clear();
        const btCollisionObjectArray& objects = world.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject* o = objects[i];
            if (!o->getBroadphaseHandle() || !o->getUserPointer()) continue;
            if (isMoving(o))
                movingObjects.push_back(o);
            else if (static_cast<const ColliderEntry*>(o->getUserPointer())->trigger)
                standingTriggers.push_back(o);
        }
    }
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                              gContactBreakingThreshold);
    for (btCollisionObject* o : movingObjects) {
        Moving m{o, {}, {}};
        o->getCollisionShape()->getAabb(o->getWorldTransform(), m.min, m.max);
        m.min -= threshold;
        m.max += threshold;
        moving.push_back(m);
    }
    auto consider = [&](btCollisionObject* oa, btCollisionObject* ob) {
        auto* ea = static_cast<ColliderEntry*>(oa->getUserPointer());
        auto* eb = static_cast<ColliderEntry*>(ob->getUserPointer());
        if (!ea || !eb) return;
        if (!ea->trigger && !eb->trigger) return;
        if (ea->owner == eb->owner) return;
        if (!PhysicsSettings::LayersCollide(ea->layer, eb->layer)) return;
        if (!OverlapsNow(world, oa, ob)) return;
        if (ea->serial > eb->serial) std::swap(ea, eb);
        current.push_back({{ea->serial, eb->serial}, ea->collider, eb->collider});
    };
    // The broadphase's own group and mask test, for pairs that do not come from its cache.
    auto meet = [](const btCollisionObject* a, const btCollisionObject* b) {
        const btBroadphaseProxy* p = a->getBroadphaseHandle();
        const btBroadphaseProxy* q = b->getBroadphaseHandle();
        return (p->m_collisionFilterGroup & q->m_collisionFilterMask) != 0 &&
               (q->m_collisionFilterGroup & p->m_collisionFilterMask) != 0;
    };

    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (isMoving(oa) || isMoving(ob)) continue;
        consider(oa, ob);
    }
    struct Hits : btBroadphaseAabbCallback {
        std::vector<btCollisionObject*>* out;
        bool process(const btBroadphaseProxy* proxy) override {
            out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } hits;
    std::vector<btCollisionObject*> found;
    hits.out = &found;
    auto isTrigger = [](const btCollisionObject* o) {
        return static_cast<const ColliderEntry*>(o->getUserPointer())->trigger;
    };
    for (size_t i = 0; i < moving.size(); ++i) {
        const Moving& m = moving[i];
        const bool trigger = isTrigger(m.object);
        if (trigger) {
            // Any standing collider may meet it: ask the broadphase.
            found.clear();
            world.getBroadphase()->aabbTest(m.min, m.max, hits);
            for (btCollisionObject* other : found)
                if (!isMoving(other) && meet(m.object, other)) consider(m.object, other);
        } else {
            // Only standing triggers can: their boxes in the broadphase are where they stand.
            for (btCollisionObject* t : standingTriggers) {
                const btBroadphaseProxy* p = t->getBroadphaseHandle();
                if (TestAabbAgainstAabb2(m.min, m.max, p->m_aabbMin, p->m_aabbMax) && meet(m.object, t))
                    consider(m.object, t);
            }
        }
        for (size_t j = i + 1; j < moving.size(); ++j) {
            const Moving& n = moving[j];
            if ((trigger || isTrigger(n.object)) && TestAabbAgainstAabb2(m.min, m.max, n.min, n.max) &&
                meet(m.object, n.object))
                consider(m.object, n.object);
        }
    }
    std::sort(current.begin(), current.end(),
              [](const Current& x, const Current& y) { return x.key < y.key; });
    // Pairs that were no candidates this step are forgotten.
    tested.swap(testedNow);
    testedNow.clear();
}

void TriggerContacts::DeliverTo(Collider* self, Collider* other, ContactEvent type) {
    GameObject* go = self->gameObject();
    if (!go || !go->IsAlive()) return;
    std::vector<Component*> comps;
    comps.reserve(go->Components().size());
    for (auto& c : go->Components())
        comps.push_back(c.get());
    const char* hook = type == ContactEvent::Enter  ? "OnTriggerEnter"
                       : type == ContactEvent::Stay ? "OnTriggerStay"
                                                    : "OnTriggerExit";
    for (Component* c : comps) {
        if (!self->InWorld()) return;  // the collider left the world during this report
        if (!c->IsAlive()) continue;
        try {
            switch (type) {
                case ContactEvent::Enter:
                    c->OnTriggerEnter(*other);
                    break;
                case ContactEvent::Stay:
                    c->OnTriggerStay(*other);
                    break;
                case ContactEvent::Exit:
                    c->OnTriggerExit(*other);
                    break;
            }
        } catch (const std::exception& ex) {
            Log::Error(std::string("PHYSICS: ") + hook + " of " +
                       (c->TypeName()[0] ? c->TypeName() : "component") + " on [" + go->Name() +
                       "] failed: " + ex.what());
        } catch (...) {
            Log::Error(std::string("PHYSICS: ") + hook + " on [" + go->Name() +
                       "] failed with an unknown error");
        }
    }
}

void TriggerContacts::DeliverExit(Collider* to, Collider* other) {
    if (to->InWorld()) DeliverTo(to, other, ContactEvent::Exit);
}

void TriggerContacts::Report(btCollisionWorld& world, uint64_t objectSet) {
    FindOverlaps(world, objectSet);
    events.clear();
    // Ends first.
    size_t ci = 0;
    for (auto it = contacts.begin(); it != contacts.end();) {
        while (ci < current.size() && current[ci].key < it->first)
            ++ci;
        if (ci < current.size() && current[ci].key == it->first) {
            ++it;
            continue;
        }
        const Contact& c = it->second;
        if (c.enteredA || c.enteredB) events.push_back({ContactEvent::Exit, it->first, c.a, c.b});
        exitTo[it->first] = {c.enteredA, c.enteredB};
        it = contacts.erase(it);
    }
    // Then beginnings and continuations, in the order the contacts began.
    for (const Current& c : current) {
        auto [it, inserted] = contacts.try_emplace(c.key, Contact{c.a, c.b, false, false});
        events.push_back({inserted ? ContactEvent::Enter : ContactEvent::Stay, c.key, c.a, c.b});
    }

    reporting = true;
    for (const PendingEvent& ev : events) {
        if (ev.type == ContactEvent::Exit) {
            const auto sides = exitTo[ev.key];
            if (sides.first) DeliverTo(ev.a, ev.b, ev.type);
            if (sides.second) DeliverTo(ev.b, ev.a, ev.type);
            continue;
        }
        // Each side, as long as the contact lasts (a handler may have ended it).
        auto it = contacts.find(ev.key);
        if (it == contacts.end()) continue;
        if (ev.type == ContactEvent::Enter) it->second.enteredA = true;
        DeliverTo(ev.a, ev.b, ev.type);
        it = contacts.find(ev.key);
        if (it == contacts.end()) continue;
        if (ev.type == ContactEvent::Enter) it->second.enteredB = true;
        DeliverTo(ev.b, ev.a, ev.type);
    }
    reporting = false;
    exitTo.clear();
    FlushQueuedExits();
}

void TriggerContacts::FlushQueuedExits() {
    // Exits can lead to more removals, and those to more exits.
    for (size_t i = 0; i < queuedExits.size(); ++i) {
        const QueuedExit q = queuedExits[i];
        DeliverExit(q.to, q.other);
    }
    queuedExits.clear();
}

void TriggerContacts::EndContactsOf(Collider* c, uint64_t serial, bool silent) {
    std::vector<QueuedExit> exits;
    for (auto it = contacts.begin(); it != contacts.end();) {
        if (it->first.a == serial || it->first.b == serial) {
            const Contact& k = it->second;
            const bool cIsA = k.a == c;
            const bool otherEntered = cIsA ? k.enteredB : k.enteredA;
            if (!silent && otherEntered) exits.push_back({cIsA ? k.b : k.a, c});
            it = contacts.erase(it);
        } else {
            ++it;
        }
    }
    if (exits.empty()) return;
    if (reporting) {
        queuedExits.insert(queuedExits.end(), exits.begin(), exits.end());
    } else {
        for (const QueuedExit& q : exits)
            DeliverExit(q.to, q.other);
    }
}

}  // namespace engine
