/*
 * Keeps the scene's objects and components and takes them from creation through updates to
 * release. Components register in creation order, wait in m_startQueue, and join the two update
 * lists when RunStartsAndUpdates starts them. Destruction has two phases: DestroyObject and
 * DestroyComponent run the closing hooks and mark things dead at once, while the memory stays
 * until ReleaseDestroyed. The raw pointers in the component lists therefore stay valid in between,
 * and ReleaseDestroyed must drop them before it frees their targets.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

#include "engine/core/Engine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {
namespace {

template <class Fn>
void CallHook(Component* c, const char* name, Fn fn) {
    RunHookSafely(c, name, fn);
}
}  // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // Tear down without hooks: the engine is going away.
    for (auto& o : m_objects)
        o->MarkDead();
    // The component lists hold raw pointers; m_objects owns the objects. All of those are marked
    // dead before the first is freed, so a Ref to one reads as empty in the destructors run here.
    m_components.clear();
    m_updaters.clear();
    m_fixedUpdaters.clear();
    m_objects.clear();
    m_graveyard.clear();
}

Scene& Scene::Current() {
    if (!Engine::Exists()) throw std::logic_error("no engine: scene objects need a running Engine");
    return Engine::Get().scene();
}

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, name));
    GameObject* raw = go.get();
    m_objects.push_back(std::move(go));
    m_components.push_back(raw->transform());
    if (parent) {
        raw->m_transform->m_parent = parent;
        parent->m_children.push_back(raw->m_transform);
        raw->m_transform->Invalidate();
        raw->RefreshActiveInHierarchy();
    } else {
        m_roots.push_back(raw->m_transform);
    }
    return raw;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    out.reserve(m_roots.size() + m_keptRoots.size());
    for (Transform* t : m_roots)
        out.push_back(t->gameObject());
    for (Transform* t : m_keptRoots)
        out.push_back(t->gameObject());
    return out;
}

void Scene::KeepAcrossLoads(GameObject* go) {
    Transform* t = go->transform();
    // Only a scene root can be moved: a child, or a root that is kept already, is left as it is.
    // Descendants count as kept through their topmost ancestor (see IsKept).
    if (t->Parent()) return;
    auto it = std::find(m_roots.begin(), m_roots.end(), t);
    if (it == m_roots.end()) return;
    m_roots.erase(it);
    m_keptRoots.push_back(t);
}

bool Scene::IsKept(const GameObject* go) const {
    const Transform* t = go->transform();
    while (t->Parent())
        t = t->Parent();
    return std::find(m_keptRoots.begin(), m_keptRoots.end(), t) != m_keptRoots.end();
}

void Scene::UnloadSceneObjects() {
    // DestroyObject takes a root out of m_roots, so the loop walks a copy.
    const std::vector<Transform*> roots = m_roots;
    for (Transform* t : roots)
        Destroy(t->gameObject());
}

GameObject* Scene::FindByName(const std::string& name) const {
    std::vector<Transform*> stack;
    for (GameObject* r : Roots()) {
        stack.assign(1, r->transform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (t->gameObject()->IsAlive() && t->gameObject()->Name() == name) return t->gameObject();
            // Pushed in reverse so that the first sibling is popped first: children A, B, C go on
            // as C, B, A, and A is visited next.
            for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    return nullptr;
}

void Scene::EndConstruction(GameObject* root) {
    if (m_constructionDepth > 0) --m_constructionDepth;
    // Nested constructions run no hooks: at depth 2 the inner call only lowers it to 1, and the
    // outermost call activates its root. A null root just closes the level.
    if (m_constructionDepth == 0 && root && root->IsAlive() && root->ActiveInHierarchy())
        root->PropagateActive(true);
}

void Scene::RegisterComponent(Component* c) {
    ++m_uiChanges;
    m_components.push_back(c);
    c->m_sceneOrder = ++m_componentsMade;
}

namespace {
// Puts a component that starts into an update list at its place in creation order (most start
// soon after they are made, so the place is near the end).
void JoinInOrder(std::vector<Component*>& list, Component* c) {
    // Needs the list sorted by m_sceneOrder: with 3, 7, 9 in it, 8 goes between 7 and 9. Dead
    // entries can still be compared, as their memory lasts until ReleaseDestroyed.
    auto at = std::upper_bound(list.begin(), list.end(), c, [](const Component* x, const Component* y) {
        return x->m_sceneOrder < y->m_sceneOrder;
    });
    list.insert(at, c);
}
}  // namespace

void Scene::DetachRoot(Transform* t) {
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), t), m_roots.end());
    m_keptRoots.erase(std::remove(m_keptRoots.begin(), m_keptRoots.end(), t), m_keptRoots.end());
}

void Scene::AttachRoot(Transform* t) {
    m_roots.push_back(t);
}

void Scene::RetireComponent(Component* c) {
    if (c->m_destroyHandled) return;
    c->m_destroyHandled = true;
    if (c->m_onEnableCalled) {
        c->m_onEnableCalled = false;
        CallHook(c, "OnDisable", [](Component* x) { x->OnDisable(); });
    }
    if (c->m_awoken && c != c->gameObject()->transform())
        CallHook(c, "OnDestroy", [](Component* x) { x->OnDestroy(); });
    for (auto& listener : componentDestroyedListeners)
        listener(c);
    // Comes after the hooks, so that routines started in OnDisable or OnDestroy are stopped too.
    RoutineScheduler::Current().StopAll(c);
}

void Scene::DestroyRecursive(GameObject* go) {
    if (!go->IsAlive()) return;
    // Indexed, with the size read anew each round, since a hook may add components to this object;
    // those are then retired as well.
    for (size_t i = 0; i < go->m_components.size(); ++i)
        RetireComponent(go->m_components[i].get());
    const std::vector<Transform*> children = go->m_transform->Children();
    for (Transform* child : children)
        DestroyRecursive(child->gameObject());
    // Marked last, so the hooks of this object and of its descendants still find it alive.
    for (auto& c : go->m_components)
        c->MarkDead();
    go->MarkDead();
}

void Scene::DestroyObject(GameObject* go) {
    if (!go->IsAlive()) return;
    ++m_uiChanges;
    DestroyRecursive(go);
    // Unhook from the living hierarchy now, so that lookups never meet the dead.
    Transform* t = go->m_transform;
    if (t->m_parent) {
        auto& sib = t->m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), t), sib.end());
        t->m_parent = nullptr;
    } else {
        DetachRoot(t);
    }
    m_componentsDirty = true;
}

void Scene::DestroyComponent(Component* c) {
    ++m_uiChanges;
    RetireComponent(c);
    c->MarkDead();
    // The component stays in its object's list (read as gone) until the frame ends, so that
    // loops over the list that are running now do not skip a neighbour.
    m_objectsWithDeadComponents.push_back(c->gameObject());
    m_componentsDirty = true;
}

namespace {
// Drops from `list` the dead and those whose hook is the base one (`skip`), keeping the order.
void Prune(std::vector<Component*>& list, bool Component::*skip) {
    std::erase_if(list, [skip](Component* c) { return !c || !c->IsAlive() || c->*skip; });
}
}  // namespace

void Scene::RunFixedUpdates() {
    const size_t n = m_fixedUpdaters.size();
    bool prune = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_fixedUpdaters[i];
        if (c && !c->m_noFixedUpdate && c->IsAlive() && c->m_started && c->IsEffective()) {
            CallHook(c, "FixedUpdate", [](Component* x) { x->FixedUpdate(); });
            // The flag can turn true during the call; the removal waits until after the loop so
            // that no index shifts.
            prune = prune || c->m_noFixedUpdate;
        }
    }
    if (prune) Prune(m_fixedUpdaters, &Component::m_noFixedUpdate);
}

void Scene::RunStartsAndUpdates() {
    std::vector<Component*> starts;
    // Swapped out, so a component queued by a Start hook waits for the next call.
    starts.swap(m_startQueue);
    for (Component* c : starts) {
        // A component that is not effective now leaves the queue unstarted and has to be queued
        // again.
        if (!c->IsAlive() || c->m_started || !c->IsEffective()) continue;
        // Set before the hook, so a second queue entry for the same component is skipped. Joining
        // the lists before the update loop lets a component get its first Update in the same call
        // as its Start.
        c->m_started = true;
        if (c != c->gameObject()->transform()) {
            JoinInOrder(m_updaters, c);
            JoinInOrder(m_fixedUpdaters, c);
        }
        CallHook(c, "Start", [](Component* x) { x->Start(); });
    }
    const size_t n = m_updaters.size();
    bool prune = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = m_updaters[i];
        if (c && !c->m_noUpdate && c->IsAlive() && c->m_started && c->IsEffective()) {
            CallHook(c, "Update", [](Component* x) { x->Update(); });
            prune = prune || c->m_noUpdate;
        }
    }
    if (prune) Prune(m_updaters, &Component::m_noUpdate);
}

void Scene::ReleaseDestroyed() {
    if (!m_componentsDirty) return;
    m_componentsDirty = false;
    // The walks over the component lists read IsAlive through raw pointers, so they must all come
    // before anything is freed.
    m_components.erase(std::remove_if(m_components.begin(), m_components.end(),
                                      [](Component* c) { return !c || !c->IsAlive(); }),
                       m_components.end());
    Prune(m_updaters, &Component::m_noUpdate);
    Prune(m_fixedUpdaters, &Component::m_noFixedUpdate);
    m_startQueue.erase(
        std::remove_if(m_startQueue.begin(), m_startQueue.end(), [](Component* c) { return !c->IsAlive(); }),
        m_startQueue.end());
    for (GameObject* go : m_objectsWithDeadComponents) {
        if (!go->IsAlive()) continue;  // freed below with its components
        auto& list = go->m_components;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); }),
                   list.end());
    }
    m_objectsWithDeadComponents.clear();
    // The dead leave m_objects before they are freed, so destructors run by the final clear meet a
    // list without them. The stable partition keeps the living in creation order.
    auto mid = std::stable_partition(m_objects.begin(), m_objects.end(),
                                     [](const std::unique_ptr<GameObject>& o) { return o->IsAlive(); });
    for (auto it = mid; it != m_objects.end(); ++it)
        m_graveyard.push_back(std::move(*it));
    m_objects.erase(mid, m_objects.end());
    m_graveyard.clear();
}

}  // namespace engine
