// Physics figures: the knife's path prediction casts three 1000-unit rays against the wall layer
// every physics step while aiming, and the world steps once per physics step with a level's
// worth of colliders. Compares bare Bullet casts (a Bullet world holding the same shapes, filtered
// by collision groups) with Physics::Raycast (which first brings the world up to date with the
// scene), and times one world step with about 300 colliders.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PieceHolder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

constexpr int kWall = 8, kKnife = 10, kFruit = 12, kGround = 16, kScenery = 18, kPiece = 19;

struct BoxSpec {
    Vec3 pos, size;
    int layer;
    bool trigger;
};

// A runway of 70 units: ground, two side walls in segments, fruit, scenery along the sides and
// a brick wall of held pieces. 300 colliders in all.
std::vector<BoxSpec> Runway() {
    std::vector<BoxSpec> out;
    out.push_back({{0, -0.7f, 35}, {8, 1, 80}, kGround, false});
    for (int i = 0; i < 14; ++i) {
        out.push_back({{-3, 0.5f, 2.5f + 5 * i}, {0.5f, 2, 5}, kWall, false});
        out.push_back({{3, 0.5f, 2.5f + 5 * i}, {0.5f, 2, 5}, kWall, false});
    }
    for (int i = 0; i < 60; ++i)
        out.push_back({{-1.5f + (i % 4), 0.3f, 3.0f + i}, {0.4f, 0.4f, 0.4f}, kFruit, true});
    for (int i = 0; i < 179; ++i)
        out.push_back({{(i % 2 ? 5.0f : -5.0f) + (i % 3), 0.5f, 0.4f * i}, {1, 1, 1}, kScenery, false});
    for (int i = 0; i < 30; ++i)
        out.push_back(
            {{1.0f + 0.3f * (i % 5), 0.1f + 0.25f * (i / 5), 40}, {0.25f, 0.2f, 0.25f}, kPiece, false});
    return out;  // 1 + 28 + 60 + 179 + 30 = 298, plus the knife and one dynamic crate below
}

// The game's settings file, found from this source file's place in the tree.
std::string SettingsPath() {
    std::string here = __FILE__;
    const auto slash = here.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : here.substr(0, slash)) +
           "/../assets/settings/physics.json";
}

struct EngineScene {
    LogCapture quiet;
    std::unique_ptr<Engine> eng = std::make_unique<Engine>();
    PhysicsWorld* world = nullptr;
    GameObject* knife = nullptr;
    std::vector<GameObject*> walls;

    EngineScene() {
        PhysicsSettings::Load(SettingsPath());
        world = eng->AddSystem(std::make_unique<PhysicsWorld>());
        int n = 0;
        for (const BoxSpec& s : Runway()) {
            GameObject* go = GameObject::Create("c" + std::to_string(n++));
            go->transform()->SetPosition(s.pos);
            go->SetLayer(s.layer);
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize(s.size);
            box->SetIsTrigger(s.trigger);
            if (s.layer == kPiece) {
                go->AddComponent<Rigidbody>()->SetMass(10);
                go->AddComponent<PieceHolder>();
            }
            if (s.layer == kWall) walls.push_back(go);
        }
        knife = GameObject::Create("knife");
        knife->SetLayer(kKnife);
        knife->transform()->SetPosition({0, 0.3f, 0});
        auto* cap = knife->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.1f);
        cap->SetHeight(1.0f);
        cap->SetDirection(2);
        cap->SetIsTrigger(true);
        GameObject* crate = GameObject::Create("crate");
        crate->transform()->SetPosition({0, 2, 20});
        crate->AddComponent<BoxCollider>();
        crate->AddComponent<Rigidbody>();
        world->SyncTransforms();
    }
};

// The same shapes in a bare Bullet collision world, each with its layer's group and mask.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    BareWorld() {
        for (const BoxSpec& s : Runway()) {
            auto shape = std::make_unique<btBoxShape>(btVector3(s.size.x, s.size.y, s.size.z) * 0.5f);
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape.get());
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(s.pos.x, s.pos.y, s.pos.z));
            obj->setWorldTransform(t);
            world.addCollisionObject(obj.get(), 1 << s.layer,
                                     static_cast<int>(PhysicsSettings::CollisionMask(s.layer)));
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(obj));
        }
        world.updateAabbs();
    }
};

const Vec3 kDirs[3] = {{0.35f, 0, 1}, {-0.35f, 0, 1}, {0.2f, 0, 1}};

void BM_BareBulletRays3(benchmark::State& state) {
    BareWorld bare;
    const btVector3 from(0, 0.3f, 0);
    int hits = 0;
    for (auto _ : state) {
        for (const Vec3& d : kDirs) {
            const Vec3 u = glm::normalize(d) * 1000.0f;
            const btVector3 to = from + btVector3(u.x, u.y, u.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            // The ray's own group must pass the targets' masks: cast as the wall layer's partner.
            cb.m_collisionFilterGroup = 1 << 0;
            cb.m_collisionFilterMask = 1 << kWall;
            cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            bare.world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/iter"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareBulletRays3);

void BM_PhysicsRaycast3(benchmark::State& state) {
    EngineScene s;
    const Vec3 from(0, 0.3f, 0);
    const uint32_t mask = 1u << kWall;
    int hits = 0;
    for (auto _ : state) {
        for (const Vec3& d : kDirs) {
            RaycastHit hit;
            hits += Physics::Raycast(from, d, 1000, mask, hit);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/iter"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsRaycast3);

// As the knife predicts its path: each ray after the first starts on the wall just hit, which
// steps aside to layer 0 for the cast.
void BM_PhysicsRaycast3WithLayerSwap(benchmark::State& state) {
    EngineScene s;
    const uint32_t mask = 1u << kWall;
    int hits = 0;
    for (auto _ : state) {
        Vec3 from(0, 0.3f, 0), dir(0.35f, 0, 1);
        GameObject* last = nullptr;
        for (int i = 0; i < 3; ++i) {
            int saved = 0;
            if (last) {
                saved = last->Layer();
                last->SetLayer(0);
            }
            RaycastHit hit;
            const bool ok = Physics::Raycast(from, dir, 1000, mask, hit);
            if (last) last->SetLayer(saved);
            if (!ok) break;
            ++hits;
            last = hit.gameObject();
            from = hit.point;
            dir = Reflect(dir, hit.transform()->Right());
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["hits/iter"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsRaycast3WithLayerSwap);

// One physics step of a level: the knife flies through the fruit (its trigger contacts are
// tested exactly), held pieces and a resting crate.
void BM_WorldStep300(benchmark::State& state) {
    EngineScene s;
    float z = 0;
    for (auto _ : state) {
        z = z > 60 ? 0 : z + 0.16f;
        s.knife->transform()->SetPosition({0, 0.3f, z});
        s.world->PhysicsStep(Time::kFixedStep);
    }
    state.counters["colliders"] = static_cast<double>(s.world->ColliderCount());
}
BENCHMARK(BM_WorldStep300);

}  // namespace

BENCHMARK_MAIN();
