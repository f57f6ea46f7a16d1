// Internal to the physics module: the exact trigger contacts of the physics world. At the end of
// each step every candidate pair is tested with a narrow-phase contact test at the places the
// step left (Bullet's cached manifolds can report the end of an overlap a step late); finding the
// candidates leaves Bullet's broadphase as the step left it. Each
// pair's beginning, continuation and end are reported as PhysicsWorld.h promises: ends first,
// then beginnings and continuations, pairs in the order their colliders joined the world, each
// side as long as the contact lasts. A collider that leaves the world ends its contacts at once
// (during a report, right after it). A pair whose two sides stand exactly where they stood at
// its last test, with the same shapes, keeps that test's result: the test is a function of the
// shapes and their places only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btCollisionObject;
class btCollisionWorld;

namespace engine {

class Collider;

class TriggerContacts {
public:
    /// Finds the overlapping trigger pairs of `world` as it stands and delivers this step's
    /// OnTriggerExit, OnTriggerEnter and OnTriggerStay. `objectSet` changes whenever an object
    /// goes into or out of the world (its kind, trigger flag and layer are set as it goes in).
    void Report(btCollisionWorld& world, uint64_t objectSet);
    /// Ends every contact of `c` (whose world serial is `serial`); the other sides hear of it
    /// unless `silent`.
    void EndContactsOf(Collider* c, uint64_t serial, bool silent);
    /// Contacts currently open.
    size_t Count() const { return contacts.size(); }

private:
    struct ContactKey {
        uint64_t a, b;
        bool operator<(const ContactKey& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool operator==(const ContactKey& o) const { return a == o.a && b == o.b; }
    };
    enum class ContactEvent : int32_t { Enter, Stay, Exit };
    struct Contact {
        Collider* a = nullptr;  // the collider with the smaller serial
        Collider* b = nullptr;
        bool enteredA = false;  // OnTriggerEnter was delivered to a's side / b's side
        bool enteredB = false;
    };

    void FindOverlaps(btCollisionWorld& world, uint64_t objectSet);
    bool OverlapsNow(btCollisionWorld& world, btCollisionObject* a, btCollisionObject* b);
    static void DeliverTo(Collider* self, Collider* other, ContactEvent type);
    static void DeliverExit(Collider* to, Collider* other);
    void FlushQueuedExits();

    std::map<ContactKey, Contact> contacts;
    struct PendingEvent {
        ContactEvent type;
        ContactKey key;
        Collider* a;
        Collider* b;
    };
    std::vector<PendingEvent> events;
    std::map<ContactKey, std::pair<bool, bool>> exitTo;  // which sides of an ending contact had entered
    struct Current {
        ContactKey key;
        Collider* a;
        Collider* b;
    };
    std::vector<Current> current;
    struct Moving {
        btCollisionObject* object;
        btVector3 min, max;  // its box where the step left it
    };
    std::vector<Moving> moving;
    // The world's simulated bodies and standing triggers, sorted out again when its set of
    // objects changes.
    std::vector<btCollisionObject*> movingObjects;
    std::vector<btCollisionObject*> standingTriggers;
    uint64_t sortedObjectSet = ~uint64_t{0};
    // The exact tests of the last step and of this one, by the pair as tested (serials in order).
    struct Side {
        uint64_t serial;
        const void* shape;
        uint32_t shapeRevision;
        bool hull;
        btVector3 scale;
        btTransform place;
        bool operator==(const Side& o) const;
    };
    struct Tested {
        Side a, b;
        bool overlap;
    };
    std::map<ContactKey, Tested> tested, testedNow;
    bool reporting = false;
    struct QueuedExit {
        Collider* to;
        Collider* other;
    };
    std::vector<QueuedExit> queuedExits;
};

}  // namespace engine
