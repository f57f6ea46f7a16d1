// A fresh engine with a physics world, the built-in physics settings (reset again afterwards, so
// that no test leaks its table into the next), and helpers to build small scenes in code.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PieceHolder.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineFixture.h"

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PhysicsSettings::ResetToDefaults();
        world = eng->AddSystem(std::make_unique<engine::PhysicsWorld>());
    }

    /// Runs `n` frames of exactly one physics step each (every FixedUpdate, then the world's
    /// step and its contact report), through the engine's own frame loop.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i)
            eng->RunFrame(engine::Time::kFixedStep);
    }
    /// A frame without a physics step: components added since the last frame get their Start.
    void StartComponents() { eng->RunFrame(0); }

    engine::GameObject* Box(const std::string& name, const engine::Vec3& pos,
                            const engine::Vec3& size = {1, 1, 1}, bool trigger = false, int layer = 0) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->SetLayer(layer);
        auto* c = go->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        return go;
    }
    engine::GameObject* Sphere(const std::string& name, const engine::Vec3& pos, float radius,
                               bool trigger = false, int layer = 0) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->SetLayer(layer);
        auto* c = go->AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        c->SetIsTrigger(trigger);
        return go;
    }

    engine::PhysicsWorld* world = nullptr;
};

/// Records the trigger contacts its object hears, with the physics step they came in.
struct ContactLog : engine::Component {
    struct Event {
        char type;  // 'E'nter, 'S'tay, 'X'exit
        std::string other;
        uint64_t step;
    };
    std::vector<Event> events;
    static uint64_t Now() {
        return engine::PhysicsWorld::Current() ? engine::PhysicsWorld::Current()->StepCount() : 0;
    }
    void OnTriggerEnter(engine::Collider& c) override {
        events.push_back({'E', c.gameObject()->Name(), Now()});
    }
    void OnTriggerStay(engine::Collider& c) override {
        events.push_back({'S', c.gameObject()->Name(), Now()});
    }
    void OnTriggerExit(engine::Collider& c) override {
        events.push_back({'X', c.gameObject()->Name(), Now()});
    }

    /// The events with `other`, as a string of type letters ("ESSX").
    std::string With(const std::string& other) const {
        std::string s;
        for (const auto& e : events)
            if (e.other == other) s += e.type;
        return s;
    }
    int Count(char type) const {
        int n = 0;
        for (const auto& e : events)
            n += e.type == type;
        return n;
    }
};
