// Internal to the physics module: the world's record of each collider and rigid body, with the
// Bullet objects that stand for them. PhysicsWorld.cpp keeps them; TriggerContacts reads them.
// Public headers only name these types (Collider.h, Rigidbody.h); nothing outside
// engine/physics includes this file.
#pragma once

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

namespace detail {

struct BodyEntry;

// One collider in the world. It owns its Bullet shape; the collision object that carries the
// shape is its own static object, or the btRigidBody of the body it is the shape of.
struct ColliderEntry {
    Collider* collider = nullptr;
    GameObject* go = nullptr;
    uint64_t serial = 0;
    BodyEntry* body = nullptr;    // set when this collider is the shape of that body
    const void* owner = nullptr;  // colliders of one owner (object or rigid body) never meet
    // Declared so that they go in a safe order: the object, then the shapes, then the mesh data.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btCollisionShape> inner;    // the shape proper when offset by a centre
    std::unique_ptr<btCollisionShape> shape;    // what Bullet sees (may wrap `inner`)
    std::unique_ptr<btCollisionObject> object;  // own static object (null while a body carries it)
    uint32_t shapeRevision = 0;
    bool isMesh = false;
    bool hull = false;  // a mesh collider built as its convex hull
    Vec3 scale{0, 0, 0};
    uint64_t tfVersion = 0;
    int layer = -1;
    bool trigger = false;
    uint64_t settingsRevision = 0;
    bool needsInsert = true;  // the carrying object must be (re)inserted into the Bullet world
    bool inBullet = false;
};

struct BodyEntry {
    Rigidbody* rb = nullptr;
    GameObject* go = nullptr;
    ColliderEntry* primary = nullptr;
    std::unique_ptr<btRigidBody> body;
    uint32_t revision = 0;
    bool followsTransform = false;
    bool needsRebuild = true;
    uint64_t tfVersion = 0;               // the transform version the body last saw or wrote
    uint64_t stepVersion = ~uint64_t{0};  // a followed body's tfVersion at the last step
};

}  // namespace detail

}  // namespace engine
