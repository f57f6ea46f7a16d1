// Scene loading. A scene is a template at "Scenes/" + name whose top object is only a container:
// its children become the scene's root objects (see InstantiateRoots).
//
// Loading a scene: Scene::UnloadSceneObjects() destroys every root not kept across loads (kept
// objects survive untouched), the scene takes the new name, the new roots are instantiated in one
// construction (hooks as in Instantiate.h), then Engine::NotifySceneLoaded() tells the systems.
// A missing or malformed scene is logged and the loaded scene stays as it was.
//
// Asynchronous loading reads the template at once and builds the scene a few frames later, on a
// routine of a hidden host object kept across loads ("[SceneLoader]"). Its AsyncOperation's
// progress rises over those frames, stays below 1 until the new scene exists, and is exactly 1
// from then on. For a scene that cannot be loaded the operation never completes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    explicit AsyncOperation(std::string sceneName) : m_sceneName(std::move(sceneName)) {}

    /// 0 at the start, rising while loading, exactly 1 once done.
    float Progress() const { return m_progress; }
    bool IsDone() const { return m_done; }
    /// True when the load gave up (the progress then stays where it was, below 1).
    bool Failed() const { return m_failed; }
    const std::string& SceneName() const { return m_sceneName; }
    /// Runs `fn` once when the load completes (at once when it already has).
    void OnCompleted(std::function<void()> fn);

    // Loader use.
    void SetProgress(float p);
    void Complete();
    void Fail() { m_failed = true; }

private:
    std::string m_sceneName;
    float m_progress = 0;
    bool m_done = false;
    bool m_failed = false;
    std::vector<std::function<void()>> m_completed;
};

class SceneLoader {
public:
    /// Resource folder of the scene templates.
    static constexpr const char* kFolder = "Scenes/";

    /// Loads the scene at once (see above). False, logged, when the scene cannot be loaded.
    static bool LoadScene(const std::string& name);
    /// Starts loading the scene over the next frames; never nullptr.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
};

}  // namespace engine
