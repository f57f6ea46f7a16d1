/*
 * Turns an effect name into a pooled scene object and schedules its return through a delayed
 * coroutine.
 */
#include "play/level/PlayFxProxy.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "frame/CoDelegator.h"
#include "frame/DelayProxy.h"
#include "play/level/GameObjectPool.h"

std::shared_ptr<engine::Template> PlayFxProxy::FindPrefab(const std::string& name) {
    // A kept template matches by its root name or by its path, so either spelling avoids another
    // load.
    for (const auto& tpl : fxPrefabList)
        if (tpl->RootName() == name || tpl->Path() == "Prefab/" + name) return tpl;
    std::shared_ptr<engine::Template> tpl = engine::Resources::LoadTemplate("Prefab/" + name);
    // A failed load is not kept, so the next request for that name tries again.
    if (tpl) fxPrefabList.push_back(tpl);
    return tpl;
}

engine::GameObject* PlayFxProxy::PlayFx(const std::string& name, const engine::Vec3& pos, float durTime) {
    std::shared_ptr<engine::Template> tpl = FindPrefab(name);
    if (!tpl) {
        engine::Log::Error("PlayFxProxy: no effect template \"Prefab/" + name +
                           "\"; the effect is not played");
        return nullptr;
    }
    engine::GameObject* g =
        GameObjectPool::Instance()->CreateObject(name, tpl, pos, engine::Quat(1, 0, 0, 0));
    if (!g) return nullptr;
    // The callback runs durTime later, so it holds a Ref and checks it instead of trusting the raw
    // pointer.
    engine::Ref<engine::GameObject> ref(g);
    CoDelegator::Coroutine(DelayProxy::Instance().CoDelay(
        [ref] {
            if (engine::GameObject* go = ref.Get()) GameObjectPool::Instance()->CollectObject(go);
        },
        durTime));
    return g;
}
