/*
 * Replaces the current scene with one built from a template, at once or through a routine spread
 * over frames. Both ways find the template first and end in the same activation step, so a scene
 * that cannot be found never causes an unload. The routine and the caller share one operation
 * object, through which progress and completion are reported.
 */
#include "engine/assets/SceneLoader.h"

#include <algorithm>
#include <set>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void()> fn) {
    if (!fn) return;
    if (m_done)
        fn();
    else
        m_completed.push_back(std::move(fn));
}

void AsyncOperation::SetProgress(float p) {
    if (m_done) return;
    // Progress never falls and leaves 1 to Complete(): at 0.5, a call with 0.1 stays at 0.5 and a
    // call with 1 gives 0.99.
    m_progress = std::min(std::max(p, m_progress), 0.99f);
}

void AsyncOperation::Complete() {
    if (m_done) return;
    m_done = true;
    m_progress = 1.0f;
    // The list is moved out and m_done is already set, so a callback that calls OnCompleted() runs
    // its function at once instead of growing the list being walked.
    auto callbacks = std::move(m_completed);
    m_completed.clear();
    for (auto& fn : callbacks) {
        try {
            fn();
        } catch (const std::exception& ex) {
            Log::Error("ASSETS: scene \"" + m_sceneName + "\" completion callback failed: " + ex.what());
        }
    }
}

namespace {

/// Hosts the routines of asynchronous loads; lives on a kept object so a load survives the
/// unloading it causes.
class SceneLoadHost final : public Component {};

struct HostSlot {
    Ref<SceneLoadHost> host;
};
Ref<SceneLoadHost>& HostRef() {
    return Engine::Get().RunState<HostSlot>().host;
}

SceneLoadHost* Host() {
    if (SceneLoadHost* h = HostRef().Get()) return h;
    GameObject* go = GameObject::Create("[SceneLoader]");
    DontDestroyOnLoad(go);
    SceneLoadHost* h = go->AddComponent<SceneLoadHost>();
    HostRef() = Ref<SceneLoadHost>(h);
    return h;
}

std::shared_ptr<Template> FindScene(const std::string& name) {
    const std::string path = std::string(SceneLoader::kFolder) + name;
    auto tpl = Resources::LoadTemplate(path);
    if (!tpl) Log::Error("ASSETS: scene \"" + name + "\" cannot be loaded from [" + path + "]");
    return tpl;
}

void Activate(const std::string& name, const Template& tpl) {
    Scene& scene = Scene::Current();
    scene.UnloadSceneObjects();
    scene.SetName(name);
    InstantiateRoots(tpl);
    if (Engine::Exists()) Engine::Get().NotifySceneLoaded();
}

// Collects only the templates named in this file; those they include in turn are not followed. The
// set drops repeats.
void CollectNested(const TemplateNode& node, std::set<std::string>& out) {
    if (node.IsTemplateInstance()) out.insert(node.templateRef);
    for (const TemplateNode& c : node.children)
        CollectNested(c, out);
}

// Both pointers are taken by value, so the routine keeps the operation and the template alive
// across its waits.
Routine LoadRoutine(std::shared_ptr<AsyncOperation> op, std::shared_ptr<Template> tpl) {
    op->SetProgress(0.1f);
    co_await NextFrame();
    // Read the templates the scene includes now, so that the frame that builds it does less.
    std::set<std::string> nested;
    CollectNested(tpl->Root(), nested);
    for (const std::string& path : nested)
        Resources::LoadTemplate(path);
    op->SetProgress(0.5f);
    co_await NextFrame();
    op->SetProgress(0.9f);
    co_await NextFrame();
    // Comes before Complete(), so completion callbacks find the new scene in place.
    Activate(op->SceneName(), *tpl);
    op->Complete();
}

}  // namespace

bool SceneLoader::LoadScene(const std::string& name) {
    auto tpl = FindScene(name);
    if (!tpl) return false;
    Activate(name, *tpl);
    return true;
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>(name);
    auto tpl = FindScene(name);
    if (!tpl) {
        op->Fail();
        return op;
    }
    Host()->StartRoutine(LoadRoutine(op, tpl), "LoadScene " + name);
    return op;
}

}  // namespace engine
