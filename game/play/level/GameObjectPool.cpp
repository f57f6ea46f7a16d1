/*
 * Reuses scene objects by key instead of creating new ones for each request. CreateObject asks
 * FindUsable for an inactive object and only instantiates and records a copy when there is none;
 * CollectObject makes an object available again by deactivating it. The active flag is the only
 * mark of being free, so an object that other code deactivates can be handed out again too.
 */
#include "play/level/GameObjectPool.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"

REGISTER_COMPONENT(GameObjectPool);

engine::GameObject* GameObjectPool::CreateObject(const std::string& key,
                                                 const std::shared_ptr<engine::Template>& go,
                                                 const engine::Vec3& position,
                                                 const engine::Quat& quaternion) {
    engine::GameObject* g = FindUsable(key);
    if (g) {
        // Placed before it is activated, so that it never becomes active at its old position.
        g->transform()->SetPositionAndRotation(position, quaternion);
        g->SetActive(true);
    } else {
        if (!go) {
            engine::Log::Error("GameObjectPool: no template to make an object of \"" + key + "\"");
            return nullptr;
        }
        g = engine::Instantiate(*go, position, quaternion);
        if (!g) return nullptr;
        Add(key, g);
    }
    // Also done for reused objects, which brings back one that was moved under another parent
    // while in use.
    g->transform()->SetParent(transform(), true);
    return g;
}

engine::GameObject* GameObjectPool::FindUsable(const std::string& key) const {
    // Uses find and not the index operator, which would add an empty list for an unknown key.
    auto it = cache.find(key);
    if (it == cache.end()) return nullptr;
    for (const auto& ref : it->second)
        if (engine::GameObject* g = ref.Get())
            if (!g->ActiveSelf()) return g;
    return nullptr;
}

void GameObjectPool::Add(const std::string& key, engine::GameObject* go) {
    cache[key].emplace_back(go);
}

void GameObjectPool::CollectObject(engine::GameObject* go) {
    if (go && go->IsAlive()) go->SetActive(false);
}

void GameObjectPool::CollectObject(engine::GameObject* go, float delay) {
    // The delayed variant ends in the immediate one, which ignores an object that was destroyed
    // during the wait.
    StartRoutine(DelayCollectObject(go, delay), "DelayCollectObject");
}

namespace {
engine::Routine WaitThenCollect(GameObjectPool* pool, engine::Ref<engine::GameObject> go, float delay) {
    co_await engine::WaitSeconds(delay);
    // The routine lives on the pool, so the pool is alive whenever this resumes.
    pool->CollectObject(go.Get());
}
}  // namespace

engine::Routine GameObjectPool::DelayCollectObject(engine::GameObject* go, float delay) {
    return WaitThenCollect(this, engine::Ref<engine::GameObject>(go), delay);
}

void GameObjectPool::Clear(const std::string& key) {
    auto it = cache.find(key);
    if (it == cache.end()) return;
    for (const auto& ref : it->second)
        if (engine::GameObject* g = ref.Get()) engine::Destroy(g);
    // Erased after the loop, since the loop still walks the list that this frees.
    cache.erase(it);
}

void GameObjectPool::ClearAll() {
    // The keys are copied first because Clear erases from cache, which would invalidate an
    // iterator walking it.
    std::vector<std::string> keys;
    for (const auto& [key, list] : cache)
        keys.push_back(key);
    for (const std::string& key : keys)
        Clear(key);
}

void GameObjectPool::NormalDestroy(engine::GameObject* go) {
    if (go && go->IsAlive()) engine::Destroy(go);
}

void GameObjectPool::DestroyComponent(engine::Component* component) {
    if (component && component->IsAlive()) engine::Destroy(component);
}

std::vector<engine::GameObject*> GameObjectPool::ObjectsOf(const std::string& key) const {
    std::vector<engine::GameObject*> out;
    auto it = cache.find(key);
    if (it == cache.end()) return out;
    // Destroyed entries are kept as null, so the size still tells how many objects were created;
    // callers must check each pointer.
    for (const auto& ref : it->second)
        out.push_back(ref.Get());
    return out;
}
