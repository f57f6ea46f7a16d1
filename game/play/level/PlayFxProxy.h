// Plays named visual effects: the effect template "Prefab/" + name, loaded once and kept, is
// placed at a point through the object pool (the name is the pool key) and given back to the pool
// after the effect's duration. Overlapping effects of one name use separate objects; a finished
// one is reused by the next.
// Promises: only templates that loaded are kept. An effect without a template logs an error and
// plays nothing; the caller goes on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "frame/Singleton.h"

class PlayFxProxy : public Singleton<PlayFxProxy> {
public:
    /// Plays `name` at `pos` for `durTime` seconds of scaled time. Returns the effect object, or
    /// null when the effect has no template.
    engine::GameObject* PlayFx(const std::string& name, const engine::Vec3& pos, float durTime);
    /// The effect template named `name`, loaded on first need; null when there is none.
    std::shared_ptr<engine::Template> FindPrefab(const std::string& name);

    std::vector<std::shared_ptr<engine::Template>> fxPrefabList;

private:
    friend class Singleton<PlayFxProxy>;
    PlayFxProxy() = default;
};
