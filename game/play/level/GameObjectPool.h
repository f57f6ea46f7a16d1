// The object pool: keeps every object it created in a list per key and hands out an inactive one
// again when asked for the same key; giving an object back only deactivates it. Every object it
// hands out is a child of the pool's own scene object ("GameObjectPool", found or created on
// first use). It also offers the program's plain destroy operations.
//
// Promises: a list holds every object created under its key (its length is the most objects of
// that key ever active at once); objects leave it only through Clear. A pooled object destroyed
// by other means is skipped when a free object is looked for. Pooled objects are given back with
// CollectObject, never destroyed with NormalDestroy.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "frame/SceneSingleton.h"

class GameObjectPool : public SceneSingleton<GameObjectPool> {
public:
    DECLARE_COMPONENT(GameObjectPool)
    static const char* ClassName() { return "GameObjectPool"; }

    /// A free object of `key` placed at `position` / `quaternion` (world) and activated, else a new
    /// copy of `go` made there and added under `key`; either way a child of the pool. Null (logged)
    /// when a copy is needed and `go` is null.
    engine::GameObject* CreateObject(const std::string& key, const std::shared_ptr<engine::Template>& go,
                                     const engine::Vec3& position, const engine::Quat& quaternion);
    /// The first inactive live object of `key`, or null.
    engine::GameObject* FindUsable(const std::string& key) const;
    /// Appends `go` to the list of `key`.
    void Add(const std::string& key, engine::GameObject* go);
    /// Gives `go` back: deactivates it.
    void CollectObject(engine::GameObject* go);
    /// Gives `go` back after `delay` seconds of scaled time (a routine on the pool).
    void CollectObject(engine::GameObject* go, float delay);
    engine::Routine DelayCollectObject(engine::GameObject* go, float delay);
    /// Destroys every object of `key` (active ones too) and forgets the key.
    void Clear(const std::string& key);
    void ClearAll();
    /// Destroys `go` unless it is null or already destroyed; the lists are not looked at.
    void NormalDestroy(engine::GameObject* go);
    /// Destroys `component` (the destruction kit's piece holder) unless null or destroyed.
    void DestroyComponent(engine::Component* component);

    /// Every object created under `key` (empty for an unknown key); entries read null once
    /// destroyed by other means.
    std::vector<engine::GameObject*> ObjectsOf(const std::string& key) const;
    bool HasKey(const std::string& key) const { return cache.count(key) != 0; }

private:
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> cache;
};
